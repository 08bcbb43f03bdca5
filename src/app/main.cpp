// Controle de Mesas: the tab terminal.
#include "AberturaConfiguracao.h"
#include "Janelas.h"
#include "Programa.h"
#include "Sinais.h"
#include "TfrmConfiguracao.h"
#include "TFrmAbreRegistra.h"
#include "TrataException.h"
#include "TransferenciaItem.h"

#include <cstdio>

int main(int argc, char** argv)
{
    InstalaSinaisEncerramento();   // before the database client library can claim them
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
        AoSinalEncerramento(&app, [&programa] { programa.encerraPorSinal(); });
        if (programa.cria()) {
            // Scripts and tests that drive the program wait for this line.
            if (qEnvironmentVariableIsSet("CM_AVISA_PRONTO"))
                std::fputs("pronto\n", stdout), std::fflush(stdout);
            resultado = ExecutaLacoPrincipal();
        }
    }
    return resultado;
}
