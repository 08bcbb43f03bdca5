// Confirmation and undo of a card payment from its local copy, clean-up of the exchange files,
// and the pending resolution at start.
#include "ArquivosTEF.h"
#include "LocaisTEF.h"
#include "TFuncoesPAF.h"

#include "Conexao.h"
#include "Globais.h"
#include "GuardaTransacao.h"
#include "uLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>

#include <stdexcept>

using namespace tef;

namespace {

// Names are matched without regard to case through Arquivo, so these also find the same files
// written in lower or mixed case.
const QString kSts = QStringLiteral("INTPOS.STS");
const QString kResposta = QStringLiteral("INTPOS.001");
const QString kTitulo = QStringLiteral("Atenção");
const QString kRetenha = QStringLiteral("Transação nao efetuada. Favor reter o cupom!!!");

// The local copy named by the caller, or the one of the control number.
QString CopiaLocal(const TFuncoesPAF& p, int controle, const QString& arquivo)
{
    // An empty arquivo means the copy of card controle in the local folder.
    return arquivo.isEmpty() ? Arquivo(PastaLocal(p), NomeCopiaLocal(controle)) : CaminhoLocal(arquivo);
}

// A confirmation or an undo needs the manager: checked, and started when it is not answering.
void GaranteGerenciador(TFuncoesPAF& p)
{
    // The application window is restored before the warning so the operator sees it. Starting the
    // manager also clears the exchange files.
    if (!p.VerificaGerenciadorPadrao()) {
        p.RestauraAplicativo();
        Aviso(kTitulo, QStringLiteral("Gerenciador padrão desativado e será ativado automaticamente!"));
        p.AbreGerenciadorPadrao();
    }
}

// Sends the request and waits, within the station's bound, for the manager to take it.
bool EnviaEEsperaStatus(TFuncoesPAF& p, const QString& texto)
{
    QString erro;
    if (!GravaTemporaria(p.gPathReqTEF, texto, &erro)) {
        Erro(kTitulo, QStringLiteral("A requisição não pôde ser gravada em %1: %2")
                          .arg(QDir::toNativeSeparators(CaminhoLocal(p.gPathReqTEF)), erro));
        return false;
    }
    Publica(p.gPathReqTEF);
    Espera(p.gPausaTEF);
    // gEsperaStatusTEF is in seconds and the status file is checked every second, so with 7 the
    // wait lasts up to 7000 ms. gTEFSemResposta lets callers tell a missing status apart from
    // other failures.
    if (!EsperaArquivo(p.gPathRespTEF, kSts, qint64(p.gEsperaStatusTEF) * 1000, 1000)) {
        p.gTEFSemResposta = true;
        Aviso(kTitulo, MensagemSemResposta(p.gEsperaStatusTEF));
        return false;
    }
    // The status is deleted once seen, so the next request waits for a fresh one.
    Apaga(p.gPathRespTEF, kSts);
    return true;
}

} // namespace

bool TFuncoesPAF::ConfirmaTransacao(int controle, const QString& arquivo)
{
    ExibeMensagem(0, QStringLiteral("Confirma a Transação"));
    gTEFSemResposta = false;
    const QString f = CopiaLocal(*this, controle, arquivo);
    QString texto;
    if (!QFileInfo(f).isFile() || !LeArquivo(f, texto))
        return false;
    QString linhas;
    for (const QString& t : Linhas(texto)) {
        const Linha l = LeLinha(t);
        if (l.campo == 0)
            gTransacao = l.valor;
        else if (l.campo == 12)
            gNSU = l.valor;
        // This is a separate if, so the 012 line both sets gNSU and is copied into the request.
        // LeLinha keeps lines without their breaks, so CR LF is added to each one except the 999
        // line.
        if (l.campo == 2 || l.campo == 10 || l.campo == 12 || l.campo == 27)
            linhas += l.texto + QStringLiteral("\r\n");
        else if (l.campo == 999)
            linhas += l.texto;
    }
    // The request carries the CNF command and a new identifier in fields 000 and 001, followed by
    // the copied lines of the answer.
    const QString requisicao = Requisicao()
                                   .campo(0, 0, QStringLiteral("CNF"))
                                   .campo(1, 0, NovoIdentificador())
                                   .bruto(linhas)
                                   .texto();
    Espera(gPausaTEF);
    GaranteGerenciador(*this);
    // Without an NSU the manager has nothing to confirm.
    if (!gNSU.isEmpty() && !EnviaEEsperaStatus(*this, requisicao))
        return false;
    // Also true when no NSU was found and nothing was sent.
    return true;
}

bool TFuncoesPAF::NaoConfirmaTransacao(int controle, const QString& arquivo, bool exibeMensagem)
{
    ExibeMensagem(0, QStringLiteral("Não confirma a transação"));
    gTEFSemResposta = false;
    // False when the local copy is missing or unreadable, though the clean-up at the end still
    // runs.
    bool resultado = false;
    const QString f = CopiaLocal(*this, controle, arquivo);
    QString texto;
    if (QFileInfo(f).isFile() && LeArquivo(f, texto)) {
        resultado = true;
        QString linhas;
        for (const QString& t : Linhas(texto)) {
            const Linha l = LeLinha(t);
            switch (l.campo) {   // a line without a field number is passed over
            case 0: gTransacao = l.valor; break;
            case 3: gValor = l.valor; break;
            case 10:
                // Other indexes of field 010 (the card's BIN) are not the network.
                if (l.indice == 0)
                    gNomeRede = l.valor;
                linhas += l.texto + QStringLiteral("\r\n");
                break;
            case 12:
                gNSU = l.valor;
                linhas += l.texto + QStringLiteral("\r\n");
                break;
            case 27: linhas += l.texto + QStringLiteral("\r\n"); break;
            case 999: linhas += l.texto; break;
            default: break;
            }
        }
        const QString requisicao = Requisicao()
                                       .campo(0, 0, QStringLiteral("NCN"))
                                       .campo(1, 0, NovoIdentificador())
                                       .bruto(linhas)
                                       .texto();
        Espera(gPausaTEF);
        GaranteGerenciador(*this);
        // Not taken: the local copy stays, and the next pending resolution undoes it again.
        if (!EnviaEEsperaStatus(*this, requisicao))
            return false;

        // A value without a comma that parses as a number is reformatted by Centavos. A value that
        // already holds a comma is shown as it stands.
        if (!gValor.trimmed().isEmpty() && !gValor.contains(u',')) {
            bool ok = false;
            const double v = gValor.trimmed().toDouble(&ok);
            if (ok)
                gValor = Centavos(v);
        }
        // Only the non-dedicated installation shows the network, NSU and value. The message's
        // lines are separated by \r.
        if (sTipoTef == 0) {
            QString m = QStringLiteral("Cancelada a Transação\r\rRede:   ") + gNomeRede;
            if (!gNSU.isEmpty())
                m += QStringLiteral("\rNSU:    ") + gNSU;
            if (!gValor.isEmpty())
                m += QStringLiteral("\rValor:  ") + gValor;
            Aviso(kTitulo, m);
        } else if (exibeMensagem) {
            // The dedicated installation shows the retain-receipt warning only when the caller
            // asks for it. The pending resolution passes false and warns once at the end.
            Aviso(kTitulo, kRetenha);
        }
    }
    // Reached after an undo the manager took, or when there was no copy. The copy of controle and
    // those of every card are deleted.
    gNSU.clear();
    ApagaArquivosTEF(controle);
    ApagaArquivosTemporariosTEF();
    return resultado;
}

void TFuncoesPAF::ApagaArquivosTEF(int controle)
{
    try {
        ExibeMensagem(0, QStringLiteral("Aguarde processamento..."));
        Espera(gPausaTEF);
        const QString clientes[] = {gPathTEFDial, gPathTECBAN, gPathHiperTEF};
        // Each client's paths are loaded in turn by setting gBandeira, which stays at 2
        // afterwards. Callers that need the current client, such as AbreGerenciadorPadrao, save
        // and restore it.
        for (int b = 0; b <= 2; ++b) {
            gBandeira = b;
            CarregarDadosPathTEF();
            // A client without a folder has no files; its relative names would point elsewhere.
            if (clientes[b].trimmed().isEmpty())
                continue;
            // Deletes the status and the answer in the response folder, and any published request
            // left in the request folder.
            Apaga(gPathRespTEF, kSts);
            Apaga(gPathRespTEF, kResposta);
            Apaga(gPathReqTEF, kResposta);
        }
        Apaga(PastaLocal(*this), QStringLiteral("IMPRIME.000"));
        Apaga(PastaLocal(*this), NomeCopiaLocal(controle));
    } catch (...) {
    }
}

void TFuncoesPAF::ApagaArquivosTemporariosTEF()
{
    // Removes copies 1 to gCartoes, and nothing when gCartoes is zero or less.
    for (int n = 1; n <= gCartoes; ++n)
        Apaga(PastaLocal(*this), NomeCopiaLocal(n));
}

void TFuncoesPAF::Verifica_Campo9()
{
    QString texto;
    if (!Existe(gPathRespTEF, kResposta) || !LeArquivo(Arquivo(gPathRespTEF, kResposta), texto))
        return;
    for (const QString& t : Linhas(texto)) {
        const Linha l = LeLinha(t);
        // An answer whose 009 value is exactly "FF" is discarded together with its status. Any
        // other answer is left in place.
        if (l.campo == 9 && l.valor == QLatin1String("FF")) {
            Apaga(gPathRespTEF, kResposta);
            Apaga(gPathRespTEF, kSts);
            return;
        }
    }
}

int TFuncoesPAF::RetornaNumeroBandeiraTEF(const QString& arquivo)
{
    QString texto;
    if (!QFileInfo(CaminhoLocal(arquivo)).isFile() || !LeArquivo(CaminhoLocal(arquivo), texto))
        return 0;
    QString rede;
    bool achou = false;
    for (const QString& t : Linhas(texto)) {
        const Linha l = LeLinha(t);
        // The last 010-000 line wins.
        if (l.campo == 10 && l.indice == 0) {
            rede = l.valor;
            achou = true;
        }
    }
    if (!achou)
        return 0;
    rede = rede.toUpper();
    // The network is compared upper-cased: "hcard" gives 2 and "TECBAN" gives 1. Any other
    // network, no 010-000 line or an unreadable file gives 0.
    return rede == QLatin1String("TECBAN") ? 1 : rede == QLatin1String("HCARD") ? 2 : 0;
}

bool TFuncoesPAF::AbreGerenciadorPadrao()
{
    // ApagaArquivosTEF leaves gBandeira at 2, so the current client is saved here and its paths
    // are reloaded at the end.
    const int bandeira = gBandeira;
    ApagaArquivosTEF(0);
    bool iniciado = false;
    const QFileInfo gt(CaminhoLocal(gPathGT));
    const QString programa = Arquivo(gt.absolutePath(), gt.fileName());
    if (QFileInfo(programa).isFile()) {
        // The program is started detached in its own folder. The result is false, with no message,
        // when the program file is absent.
        iniciado = QProcess::startDetached(programa, {}, gt.absolutePath());
        if (!iniciado)
            Aviso(kTitulo, QStringLiteral("Applicativo GP não encontrado!"));
    }
    Espera(gPausaTEF);
    gBandeira = bandeira;
    CarregarDadosPathTEF();
    return iniciado;
}

bool TFuncoesPAF::VerificaCupomFiscalFechado(int& idPedido)
{
    idPedido = 0;
    if (!gConexaoDados)
        throw std::runtime_error("Sem conexão com o banco de dados para ver o último cupom do dia.");
    ConexaoBD& c = *gConexaoDados;
    // The largest COO among today's 'RV' documents identifies the last receipt of the day.
    const QVariant coo = c.valor(QStringLiteral("select max(c.coo) from controledocecf c\n"
                                                "where c.sigla = 'RV'\n"
                                                "and c.data = :pdata"),
                                 {{QStringLiteral("pdata"), DataAtual()}});
    // No receipt today counts as closed, with idPedido 0.
    if (!coo.isValid() || coo.isNull())
        return true;
    QSqlQuery& q = c.executa(QStringLiteral("select p.id,p.confirmada from pedido p\nwhere p.coo = :pCOO"),
                             {{QStringLiteral("pCOO"), coo}});
    if (!q.next()) {
        q.finish();
        return true;
    }
    idPedido = q.value(0).toInt();
    // Only 'N' means not confirmed. Any other text, an empty one included, counts as closed.
    const bool confirmado = q.value(1).toString().trimmed() != QLatin1String("N");
    q.finish();
    return confirmado;
}

void TFuncoesPAF::VerificaResolvePendenciaTEF()
{
    // (A management report left open on the fiscal printer is the fiscal-printer layer's to close.)
    const QString pasta = PastaLocal(*this);
    // ArqTemp when set, otherwise INTPOS.001 in the local folder, which the *.001 filter below
    // then lists.
    const QString arqTemp = ArqTemp.isEmpty() ? QDir(pasta).filePath(kResposta) : CaminhoLocal(ArqTemp);
    gBandeira = 0;
    CarregarDadosPathTEF();
    // Client 0's answer is copied to the local folder unless one is already there, so it is
    // settled together with the local copies.
    if (Existe(gPathRespTEF, QStringLiteral("Intpos.001")) && !QFileInfo::exists(arqTemp))
        QFile::copy(Arquivo(gPathRespTEF, QStringLiteral("Intpos.001")), arqTemp);

    const bool dedicado = sTipoTef != 0;
    QDir dir(pasta);
    dir.setNameFilters({QStringLiteral("*.001")});
    dir.setFilter(QDir::Files | QDir::Hidden);
    dir.setSorting(QDir::Unsorted);
    const QStringList arquivos = dir.entryList();
    bool ultima = true;
    bool desfeita = false;
    QStringList confirmados;
    try {
        for (const QString& nome : arquivos) {
            const QString f = dir.filePath(nome);
            // Local copies an earlier undo has already cleaned up are settled.
            if (!QFileInfo(f).isFile())
                continue;
            // Each copy's network picks the client whose folders the confirmation or undo uses.
            gBandeira = RetornaNumeroBandeiraTEF(f);
            CarregarDadosPathTEF();
            bool ok = false;
            if (dedicado) {
                int idPedido = 0;
                // In the dedicated installation a closed last receipt confirms the payment, and an
                // open one undoes it with the warning deferred to the end.
                if (VerificaCupomFiscalFechado(idPedido)) {
                    ok = ConfirmaTransacao(1, f);
                    if (!gNSU.isEmpty())
                        confirmados << gNSU;
                } else {
                    ok = NaoConfirmaTransacao(1, f, false);
                    desfeita = desfeita || ok;
                }
                Espera(gPausaTEF);
            } else {
                // In the non-dedicated installation every pending payment is undone, and its
                // message is shown at once.
                ok = NaoConfirmaTransacao(1, f, true);
            }
            // Settled: the file would otherwise be undone again at every start.
            if (ok)
                QFile::remove(f);
            // Only the last file's result decides: when it failed, the clean-up is skipped and the
            // files wait for the next start.
            ultima = ok;
        }
        if (!ultima)
            return;
        ApagaArquivosTEF(1);
        ApagaArquivosTemporariosTEF();
        if (!dedicado)
            return;
        // After an undo, the payment forms of an order whose receipt stayed open are deleted
        // inside a transaction held by GuardaTransacao.
        if (desfeita) {
            int idPedido = 0;
            if (!VerificaCupomFiscalFechado(idPedido) && idPedido > 0) {
                GuardaTransacao guarda(*gConexaoDados);
                gConexaoDados->executa(QStringLiteral("delete from pedido_formapag fp\nwhere fp.idpedido = :pID"),
                                       {{QStringLiteral("pID"), idPedido}});
                guarda.commit();
            }
            Aviso(kTitulo, kRetenha);
        }
        // The confirmed NSUs are listed so the operator can reprint the last receipt.
        if (!confirmados.isEmpty())
            Aviso(kTitulo, QStringLiteral("Transação TEF efetuada. Favor re-imprimir último cupom.\r\nNSU(s): ")
                               + confirmados.join(u',') + QStringLiteral("\r\nPara Rede Cielo utilizar últimos 6 digitos"));
    } catch (const std::exception& e) {
        // A std::exception, such as the missing-connection error of VerificaCupomFiscalFechado,
        // ends the resolution with an error message.
        Erro(kTitulo, QString::fromStdString(e.what()));
    }
}
