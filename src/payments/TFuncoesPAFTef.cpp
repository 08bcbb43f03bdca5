// The station object's card-payment operations: requests, the status-file handshake, the
// answer and its fields, confirmation and undo from the local copies, clean-up.
#include "ArquivosTEF.h"
#include "LocaisTEF.h"
#include "TFuncoesPAF.h"

#include "Ambiente.h"
#include "uLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <stdexcept>

using namespace tef;

namespace {

// kSts is the status file in the answer folder; its presence is both the handshake signal and the
// precondition for reading an answer. kResposta and kRequisicao differ only in letter case.
const QString kSts = QStringLiteral("INTPOS.STS");
const QString kResposta = QStringLiteral("INTPOS.001");
const QString kRequisicao = QStringLiteral("IntPos.001");
const QString kTitulo = QStringLiteral("Atenção");

// The client folder followed by `nome`; the separator between them is added when the setting
// lacks one.
QString Subpasta(const QString& cliente, const QString& nome)
{
    // An empty client setting is left as it is, so the result is just `nome`; otherwise, for
    // example, "C:\Cliente" with "Req\\" gives "C:\Cliente\Req\".
    QString c = cliente;
    if (!c.isEmpty() && !c.endsWith(u'\\') && !c.endsWith(u'/'))
        c += u'\\';
    return c + nome;
}

// Writes a request under `nome` of the request folder; false (with the reason) when it could not.
bool Grava(const QString& pasta, const QString& nome, const QString& texto, QString* erro)
{
    QFile f(Arquivo(pasta, nome));
    // Truncate makes sure a shorter request never leaves bytes of an earlier, longer one at its
    // end.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    const QByteArray bytes = ParaArquivo(texto);
    // A short write counts as a failure; the partial file stays on disk.
    const bool ok = f.write(bytes) == bytes.size();
    if (!ok && erro)
        *erro = f.errorString();
    f.close();
    return ok;
}

// Thrown while an answer is parsed; AnalizaArquivoRetorno catches it as std::exception and shows
// its text to the operator.
class ErroResposta : public std::runtime_error {
public:
    explicit ErroResposta(const QString& m) : std::runtime_error(m.toStdString()) {}
};

// Surrounding spaces are ignored; any other non-numeric value throws, naming the field padded to
// three digits (field 28 gives "028") and showing at most 40 characters of the value.
qint64 Inteiro(const Linha& l)
{
    bool ok = false;
    const qint64 v = l.valor.trimmed().toLongLong(&ok);
    if (!ok)
        throw ErroResposta(QStringLiteral("O campo %1 traz \"%2\", que não é um número.")
                               .arg(l.campo, 3, 10, QChar(u'0'))
                               .arg(l.valor.left(40)));
    return v;
}

// Dedicated amounts: with "," or "." a number in the workstation's format, digits only cents.
double ValorDedicado(const Linha& l)
{
    const QString v = l.valor.trimmed();
    // For example "1234" gives 12.34 through Inteiro, while "12,34" is parsed with the
    // workstation's locale and fails there if its separator does not fit.
    if (v.contains(u',') || v.contains(u'.')) {
        bool ok = false;
        const double d = LocalRegional().toDouble(v, &ok);
        if (!ok)
            throw ErroResposta(QStringLiteral("O campo %1 traz \"%2\", que não é um valor.")
                                   .arg(l.campo, 3, 10, QChar(u'0'))
                                   .arg(v.left(40)));
        return d;
    }
    return Inteiro(l) / 100.0;
}

} // namespace

namespace tef {

QString PastaLocal(const TFuncoesPAF& p)
{
    return p.ArqTemp.isEmpty() ? PastaPrograma() : QFileInfo(CaminhoLocal(p.ArqTemp)).absolutePath();
}

QString NomeCopiaLocal(int controle) { return QStringLiteral("INTPOS%1.001").arg(controle); }

QString NovoIdentificador() { return Agora().toString(QStringLiteral("hhmmss")); }

bool LeArquivo(const QString& caminho, QString& texto, QString* erro)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    if (f.size() > TamanhoMaximoResposta) {
        if (erro)
            *erro = QStringLiteral("O arquivo tem %1 bytes, mais do que os %2 que uma resposta pode ter.")
                        .arg(f.size())
                        .arg(TamanhoMaximoResposta);
        return false;
    }
    // The size check used the size at open time; reading at most one byte past the limit keeps the
    // read bounded even if the file grows meanwhile.
    texto = DeArquivo(f.read(TamanhoMaximoResposta + 1));
    return true;
}

QString Centavos(double valor)
{
    // The 'f' format never groups digits; for example 1234 gives "12.34", and with a comma locale
    // "12,34".
    return QString::number(valor / 100.0, 'f', 2).replace(u'.', LocalRegional().decimalPoint());
}

QString MensagemSemResposta(int segundos)
{
    return QStringLiteral("O gerenciador padrão não respondeu em %1 segundos. A transação ficou pendente e será "
                          "resolvida na próxima verificação de pendências.")
        .arg(segundos);
}

} // namespace tef

// gBandeira picks the client folder and the executable; any other value returns with all three
// paths unchanged. gPathGT is always built under gPathTEFDial, whatever client folder was chosen.
void TFuncoesPAF::CarregarDadosPathTEF()
{
    QString cliente;
    QString programa;
    switch (gBandeira) {
    case 0:
        cliente = gPathTEFDial;
        programa = sTipoTef != 0 ? QStringLiteral("ClientSitef.exe") : QStringLiteral("Tef_dial.exe");
        break;
    case 1:
        cliente = gPathTECBAN;
        programa = QStringLiteral("Tef_disk.exe");
        break;
    case 2:
        cliente = gPathHiperTEF;
        programa = QStringLiteral("Tef_dial.exe");
        break;
    default:
        return;
    }
    gPathReqTEF = Subpasta(cliente, QStringLiteral("Req\\"));
    gPathRespTEF = Subpasta(cliente, QStringLiteral("Resp\\"));
    gPathGT = Subpasta(gPathTEFDial, programa);
}

// Returns false only when the callback throws; an unset callback still counts as success.
bool TFuncoesPAF::RestauraAplicativo()
{
    try {
        if (TrazJanelaAFrente)
            TrazJanelaAFrente();
        return true;
    } catch (...) {
        return false;
    }
}

// Events are processed before and after the panel update so the window repaints before the caller
// blocks. A zero or negative `segundos` means no wait. Every exception is swallowed, so showing a
// message never interrupts a transaction.
void TFuncoesPAF::ExibeMensagem(int segundos, const QString& texto)
{
    try {
        RestauraAplicativo();
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        if (Painel)
            Painel(texto);
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        if (segundos > 0)
            Espera(segundos * 1000);
    } catch (...) {
    }
}

// Sends an ATV request and polls for the status file: one check after gPausaTEF, then six more one
// second apart, so it waits about gPausaTEF plus 6 s at most.
bool TFuncoesPAF::VerificaGerenciadorPadrao()
{
    ExibeMensagem(0, QStringLiteral("verifica GP ativo"));
    gIdentifica = NovoIdentificador();
    const QString texto = Requisicao().campo(0, 0, QStringLiteral("ATV")).campo(1, 0, gIdentifica).fecha().texto();
    QString erro;
    // The warning appears only when the write failed and the request folder does not exist as a
    // directory. Polling goes on in either case.
    if (!GravaTemporaria(gPathReqTEF, texto, &erro) && !QFileInfo(CaminhoLocal(gPathReqTEF)).isDir())
        Aviso(kTitulo, QStringLiteral("Não foi localizado sistema Client do PAF. Não será possivel efetuar recarga."));
    // An old status file is removed first, so that only one written after this request counts.
    Apaga(gPathRespTEF, kSts);
    Publica(gPathReqTEF);
    Espera(gPausaTEF);
    for (int vez = 0; vez < 7; ++vez) {
        if (vez > 0)
            Espera(1000);
        if (Existe(gPathRespTEF, kSts)) {
            // Consumed here, so the next handshake does not see it.
            Apaga(gPathRespTEF, kSts);
            return true;
        }
    }
    return false;
}

namespace {
// Every request but the cancellation: written under the temporary name, then moved to the final one.
void Envia(TFuncoesPAF& p, const QString& texto)
{
    // A write failure is shown and the request is not published; the calling operation still
    // returns true.
    QString erro;
    if (!GravaTemporaria(p.gPathReqTEF, texto, &erro)) {
        Erro(kTitulo, QStringLiteral("A requisição não pôde ser gravada em %1: %2")
                          .arg(QDir::toNativeSeparators(CaminhoLocal(p.gPathReqTEF)), erro));
        return;
    }
    Publica(p.gPathReqTEF);
    Espera(p.gPausaTEF);
}

// The first six characters of the name, the first two characters SomenteNumeros leaves of the
// version, then "10"; for example "ABCDEFGH" with a version reduced to "32..." gives "ABCDEF3210".
QString Versao2(const QString& nome, const QString& versao)
{
    return nome.left(6) + SomenteNumeros(versao).left(2) + QStringLiteral("10");
}
} // namespace

bool TFuncoesPAF::FuncaoVendaTEF(int tipo)
{
    if (tipo != 1 && tipo != 2)
        return false;   // only cheque and card sales exist
    ExibeMensagem(0, QStringLiteral("Realizando TEF venda."));
    Espera(gPausaTEF);
    gIdentifica = NovoIdentificador();
    Requisicao r;
    const bool dedicado = sTipoTef != 0;
    // In dedicated mode with xQualidade, a card sale is sent as ICI instead of CRT, with the
    // amount converted by Centavos.
    if (dedicado && tipo == 2 && xQualidade) {
        bool ok = false;
        // A gValor that does not parse as a number is sent unchanged; "1500" becomes "15.00" or
        // "15,00".
        const double v = gValor.trimmed().toDouble(&ok);
        r.campo(0, 0, QStringLiteral("ICI"))
            .campo(1, 0, gIdentifica)
            .campo(2, 0, gNumeroCupom)
            .campo(3, 0, ok ? Centavos(v) : gValor)
            .campo(4, 0, QStringLiteral("0"))
            .campo(701, 0, QStringLiteral("1"));
    } else {
        r.campo(0, 0, tipo == 1 ? QStringLiteral("CHQ") : QStringLiteral("CRT"))
            .campo(1, 0, gIdentifica)
            .campo(2, 0, gNumeroCupom)
            .campo(3, 0, gValor);
        if (dedicado)
            r.campo(4, 0, QStringLiteral("R$"))
                .campo(210, 84, Versao2(gNOME_APLICACAO, gVERSAO))
                .campo(701, 34, QStringLiteral("4"));
        else
            r.campo(4, 0, QStringLiteral("0"))
                .campo(701, 0, gNOME_APLICACAO + QStringLiteral(" v") + gVERSAO)
                .campo(706, 0, QStringLiteral("3"))
                .campo(716, 0, gRazao_social);
    }
    // Returns true even when Envia could not write the request; that failure is only shown.
    Envia(*this, r.fecha().texto());
    return true;
}

bool TFuncoesPAF::FuncaoAdministrativaTEF()
{
    ExibeMensagem(0, QStringLiteral("Realizando TEF administrativo."));
    gIdentifica = NovoIdentificador();
    // After fields 0 and 1 come fields that identify the application: 210/84 and 701/34 in
    // dedicated mode, and 701, 706 and 716 otherwise.
    Requisicao r;
    r.campo(0, 0, QStringLiteral("ADM")).campo(1, 0, gIdentifica);
    if (sTipoTef != 0)
        r.campo(210, 84, QStringLiteral("PLOVIX2626"))
            .campo(210, 84, Versao2(gNOME_EXECUTAVEL, gVERSAO))
            .campo(701, 34, QStringLiteral("4"));
    else
        r.campo(701, 0, gNOME_EXECUTAVEL + QStringLiteral(" v") + gVERSAO)
            .campo(706, 0, QStringLiteral("3"))
            .campo(716, 0, gRazao_social);
    Envia(*this, r.fecha().texto());
    return true;
}

bool TFuncoesPAF::FuncaoVendaRecarga(const QString& ddd, const QString& telefone, const QString& cep)
{
    ExibeMensagem(0, QStringLiteral("Realizando Recarga de Pré pago."));
    Espera(gPausaTEF);
    gIdentifica = NovoIdentificador();
    // Field 150 carries the area code (index 1) and the number (index 2), and 210/36 carries the
    // postal code, all passed exactly as given.
    Envia(*this, Requisicao()
                     .campo(0, 0, QStringLiteral("CEL"))
                     .campo(1, 0, gIdentifica)
                     .campo(150, 1, ddd)
                     .campo(150, 2, telefone)
                     .campo(210, 36, cep)
                     .fecha()
                     .texto());
    return true;
}

// Must follow the reading of the transaction being cancelled, because the network, NSU, date and
// time sent are those stored by that reading. The request is written directly under kResposta in
// the request folder after kRequisicao is removed. It is then read with control number 1 into
// gAprovado.
bool TFuncoesPAF::CancelarTransacaoTEF()
{
    ExibeMensagem(0, QStringLiteral("Cancelamento de transação."));
    // Sent under the identifier of the transaction being cancelled.
    const QString texto = Requisicao()
                              .campo(0, 0, QStringLiteral("CNC"))
                              .campo(1, 0, gIdentifica)
                              .campo(3, 0, gValor)
                              .campo(4, 0, sTipoTef != 0 ? QStringLiteral("R$") : QStringLiteral("0"))
                              .campo(10, 0, gNomeRede)
                              .campo(12, 0, gNSU)
                              .campo(22, 0, gData)
                              .campo(23, 0, gHora)
                              .fecha()
                              .texto();
    QString erro;
    Apaga(gPathReqTEF, kRequisicao);
    if (!Grava(gPathReqTEF, kResposta, texto, &erro))
        Erro(kTitulo, QStringLiteral("A requisição não pôde ser gravada em %1: %2")
                          .arg(QDir::toNativeSeparators(CaminhoLocal(gPathReqTEF)), erro));
    Espera(gPausaTEF);
    QString mensagem;
    return AnalizaArquivoRetorno(gAprovado, mensagem, 1);
}

bool TFuncoesPAF::AnalizaArquivoRetorno(bool& aprovado, QString& mensagem, int controle)
{
    // Amounts and identifiers are reset first, so a failed or refused reading leaves them empty
    // rather than holding the previous transaction's. gData, gHora, gTransacao, gFinalizacao,
    // gOperacao and gQuantLinhas are not reset here.
    gVrOriginalTEF = gVrSaqueTEF = gVrDescontoTEF = 0.0;
    gCodTrans.clear();
    gBinCartao.clear();
    gNomeRede.clear();
    gNSU.clear();
    gTEFSemResposta = false;

    Espera(gPausaLeituraTEF);
    if (!Existe(gPathRespTEF, kSts))
        return false;   // the manager took no request: nothing to read

    const bool dedicado = sTipoTef != 0;
    QElapsedTimer espera;
    espera.start();
    // The deadline covers the whole call, including answers discarded for other requests: each
    // wait gets only the time left, never below zero.
    const qint64 limite = qint64(gEsperaRespostaTEF) * 1000;
    for (;;) {
        if (!EsperaArquivo(gPathRespTEF, kResposta, qMax<qint64>(0, limite - espera.elapsed()), 50)) {
            // Tells the caller the transaction was left pending rather than refused.
            gTEFSemResposta = true;
            Aviso(kTitulo, MensagemSemResposta(gEsperaRespostaTEF));
            return false;
        }
        Espera(gPausaTEF);
        // Starts true for each answer read, and only field 9 with a value other than "0" clears
        // it. Later fields that need approval are stored only while it holds, so field order
        // matters.
        aprovado = true;
        const QString caminho = Arquivo(gPathRespTEF, kResposta);
        try {
            QString texto, erro;
            if (!LeArquivo(caminho, texto, &erro))
                throw ErroResposta(erro);
            bool outra = false;
            for (const QString& t : Linhas(texto)) {
                const Linha l = LeLinha(t);
                switch (l.campo) {
                case 0: gOperacao = l.valor; break;
                case 1:
                    // A field 1 that differs from gIdentifica marks the answer as another
                    // request's; the loop stops after that line.
                    outra = l.valor != gIdentifica;
                    break;
                case 3:
                    if (dedicado && l.indice == 0)
                        gVrOriginalTEF = ValorDedicado(l);
                    break;
                case 9:
                    if (l.valor != QLatin1String("0"))
                        aprovado = false;
                    break;
                case 10:
                    if (aprovado && l.indice == 0)
                        gNomeRede = l.valor;
                    else if (aprovado && l.indice == 4)
                        gBinCartao = l.valor;
                    break;
                case 11: if (aprovado) gCodTrans = l.valor; break;
                case 12: if (aprovado) gNSU = l.valor; break;
                case 22: if (aprovado) gData = l.valor; break;
                case 23: if (aprovado) gHora = l.valor; break;
                case 25: if (aprovado) gTransacao = l.valor; break;
                case 27: if (aprovado) gFinalizacao = l.valor; break;
                case 28: {
                    // Field 28 is the number of receipt lines, for example "028 = 35" gives 35. On
                    // an approved answer with n > 0, the whole answer file is copied to
                    // INTPOS<controle>.001 in the local folder, replacing an older copy.
                    gQuantLinhas = 0;
                    const qint64 n = Inteiro(l);
                    if (n > 0 && aprovado) {
                        // Counts above INT_MAX are clamped.
                        gQuantLinhas = static_cast<int>(qMin<qint64>(n, INT_MAX));
                        gImprimeCampo29 = true;
                        const QString copia = Arquivo(PastaLocal(*this), NomeCopiaLocal(controle));
                        QFile::remove(copia);
                        QFile::copy(caminho, copia);
                    }
                    // Index 1 also sets gLinhaCorte, clamped to the int range.
                    if (l.indice == 1)
                        gLinhaCorte = static_cast<int>(qBound<qint64>(qint64(INT_MIN), n, qint64(INT_MAX)));
                    break;
                }
                case 30: mensagem = l.valor; break;
                case 200:
                    if (dedicado && l.indice == 0)
                        gVrSaqueTEF = ValorDedicado(l);
                    break;
                case 210:
                    if (dedicado && l.indice == 81)
                        gVrDescontoTEF = gVrOriginalTEF - ValorDedicado(l);
                    break;
                case 707:
                case 708:
                case 709: {
                    // Outside dedicated mode, fields 707, 708 and 709 carry cents of the original,
                    // withdrawal and discount amounts (709 = 250 gives 2.50). Field 707 index 9 is
                    // skipped, and zero or negative values keep the earlier amount.
                    if (dedicado || (l.campo == 707 && l.indice == 9))
                        break;
                    const qint64 v = Inteiro(l);
                    if (v > 0)
                        (l.campo == 707 ? gVrOriginalTEF : l.campo == 708 ? gVrSaqueTEF : gVrDescontoTEF) = v / 100.0;
                    break;
                }
                case 710:
                case 712:
                case 714:
                    // Whichever comes last wins against field 28: a value of 1 or more here turns
                    // printing of field 29 off, and a later field 28 turns it back on.
                    if (Inteiro(l) >= 1 && aprovado)
                        gImprimeCampo29 = false;
                    break;
                default: break;   // other fields, and lines that do not start with a field number
                }
                if (outra)
                    break;
            }
            if (outra) {
                // An answer to another request: discarded, and the reading waits for ours.
                Espera(gPausaTEF);
                // Removing the file lets EsperaArquivo wait for the next answer instead of finding
                // this one again.
                QFile::remove(caminho);
                continue;
            }
            // The message comes from field 30; an answer without it keeps whatever the caller
            // passed in.
            gMensagemOperador = mensagem;
            return true;
        } catch (const std::exception& e) {
            Erro(kTitulo, QStringLiteral("Erro ao analisar Arquivo de retorno: \n") + QString::fromStdString(e.what()));
            return false;
        }
    }
}
