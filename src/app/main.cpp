// Controle de Mesas: the tab terminal.
#include "AberturaConfiguracao.h"
#include "Janelas.h"
#include "Programa.h"
#include "TfrmConfiguracao.h"
#include "TFrmAbreRegistra.h"
#include "TrataException.h"
#include "TransferenciaItem.h"

int main(int argc, char** argv)
{
    MarcaInicioProcesso();
    AplicacaoMesas app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Controle de Mesas"));
    TException tratador;   // before any module: escaped errors go to the log from here on
    DefineAberturaConfiguracao([](QWidget* dono) { ExibeFormModal<TfrmConfiguracao>(dono); });
    // The board's commands open their dialogs through these hooks.
    InstalaDialogosCancelamentoTransferencia();
    InstalaDialogoRegistro();
    int resultado = 0;
    {
        Programa programa;
        if (programa.cria())
            resultado = ExecutaLacoPrincipal();
    }
    return resultado;
}
