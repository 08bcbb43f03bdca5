#include "NovaSequencia.h"

#include "DadosMesas.h"
#include "Dialogos.h"
#include "uLibrary.h"

namespace {

const QString kTitulo = QStringLiteral("Registro de Comandas");

// A 32-bit whole number, spaces around it allowed; anything else is refused.
bool leInteiro(const QString& texto, int& valor)
{
    bool ok = false;
    valor = texto.trimmed().toInt(&ok, 10);
    return ok;
}

// One input box; false when the waiter cancelled it or the answer is not a number (then
// after the warning).
bool pedeNumero(const QString& rotulo, const QString& proposta, int& valor)
{
    QString resposta = proposta;
    if (!ServicoDialogos().entrada(kTitulo, rotulo, resposta))
        return false;
    if (!leInteiro(resposta, valor)) {
        Aviso(QStringLiteral("Atenção"), QStringLiteral("O Número informado é inválido!"));
        return false;
    }
    return true;
}

} // namespace

void RegistraNovaSequencia(DadosMesas& dados)
{
    int quantidade = 0;
    if (!pedeNumero(QStringLiteral("Quantidade de Comandas"), QStringLiteral("200"), quantidade))
        return;
    int primeiro = 0;
    if (!pedeNumero(QStringLiteral("Primeiro Número"), QString::number(dados.ProximoNumeroMesa()), primeiro))
        return;
    const int registradas = dados.RegistraComandas(quantidade, primeiro);
    // Numbers that already existed are passed over: the waiter is told how many.
    if (quantidade > 0 && registradas < quantidade)
        Informacao(kTitulo, QStringLiteral("Comandas registradas: %1.\nJá existiam: %2.")
                                .arg(registradas)
                                .arg(quantidade - registradas));
}
