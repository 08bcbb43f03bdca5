// Item registration: milliseconds and SQL statements of a confirmation ("Confirmar"), of the
// product look-up (Enter in the code) and of the tab look-up (leaving the number), on the
// embedded engine and (when CM_FB_SERVIDOR and ISC_PASSWORD are set) on the Firebird server
// over TCP. Written as a table.
//
//   bench_registro [repetições]
#include "Ambiente.h"
#include "ApoioBench.h"
#include "DadosMesas.h"
#include "Esquema.h"
#include "Globais.h"
#include "TDmProduto.h"
#include "TFrmAbreRegistra.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <cstdio>
#include <memory>

namespace {

using bench::conecta;

struct Medida {
    double ms = 0;
    double comandos = 0;
    double transacoes = 0;
    int vezes = 0;
    void soma(qint64 ns, qint64 cmds, qint64 trs)
    {
        ms += ns / 1e6;
        comandos += double(cmds);
        transacoes += double(trs);
        ++vezes;
    }
    double msMedio() const { return vezes ? ms / vezes : 0; }
    double cmdsMedio() const { return vezes ? comandos / vezes : 0; }
    double trsMedio() const { return vezes ? transacoes / vezes : 0; }
};

// Transactions begun in the database between two readings (each reading is one itself):
// every statement run on its own and every explicit transaction ends in a commit here.
ConexaoBD* gObservador = nullptr;
qint64 transacaoAtual()
{
    return gObservador->valor(QStringLiteral("select current_transaction from rdb$database")).toLongLong();
}

template <class F>
void mede(ConexaoBD& c, Medida& m, F&& f)
{
    const qint64 antes = c.comandosExecutados();
    const qint64 trAntes = transacaoAtual();
    QElapsedTimer t;
    t.start();
    f();
    const qint64 ns = t.nsecsElapsed();
    m.soma(ns, c.comandosExecutados() - antes, transacaoAtual() - trAntes - 1);
}

void linha(const QString& motor, const char* operacao, const Medida& m)
{
    // Padded as text: the accented letters take two bytes each.
    std::printf("| %s | %s | %8.2f | %5.1f | %6.1f |\n", motor.leftJustified(9).toUtf8().constData(),
                QString::fromUtf8(operacao).leftJustified(44).toUtf8().constData(), m.msMedio(), m.cmdsMedio(),
                m.trsMedio());
    std::fflush(stdout);
}

void mede(const QString& motor, const QString& banco, const QString& usuario, const QString& senha, int repeticoes)
{
    auto dados = conecta(banco, usuario, senha);
    auto ret = conecta(banco, usuario, senha);
    auto semeador = conecta(banco, usuario, senha);
    semeador->executaDireto(QStringLiteral("delete from mesas_itens"));
    semeador->executaDireto(QStringLiteral("delete from mesas_abertas"));
    gObservador = semeador.get();
    gConexaoDados = dados.get();
    gConexaoRetaguarda = ret.get();
    IDEmpresaAtual = 1;
    QObject dono;
    DadosMesas dm(dados.get(), ret.get(), &dono);
    DmMesas = &dm;
    TDmProduto produtos;
    dm.Dados_MesasAbertas();

    TFrmAbreRegistra dlg;
    dlg.show();   // reads the register of tab numbers, as on a station
    (void)QTest::qWaitForWindowExposed(&dlg);

    Medida numero, codigo, primeiro, seguinte;
    auto entrada = [&](const QString& cod) {
        dlg.EdtCodPro->setText(cod);
        mede(*dados, codigo, [&] { dlg.EdtCodProKeyPress(); });
        QTest::keyClicks(dlg.DbQuant, QStringLiteral("2"));
    };
    for (int i = 0; i < repeticoes; ++i) {
        // A number without a tab: the first confirmation opens it.
        dlg.BtnCancelarClick();
        dlg.EdtComanda->setText(QString::number(i + 1));
        mede(*dados, numero, [&] { dlg.EdtComandaExit(); });
        entrada(QStringLiteral("123"));
        mede(*dados, primeiro, [&] { dlg.BtnConfirmarClick(); });
        // Nine more items on the tab now open.
        for (int k = 0; k < 9; ++k) {
            entrada(k % 2 ? QStringLiteral("7898357001015") : QStringLiteral("130"));
            mede(*dados, seguinte, [&] { dlg.BtnConfirmarClick(); });
        }
    }
    if (dlg.sIDMesa == 0 || ret->comandosExecutados() != 0)
        std::fprintf(stderr, "aviso: registro não terminou como esperado\n");
    linha(motor, "sair do número (comanda sem itens)", numero);
    linha(motor, "Enter no código (produto encontrado)", codigo);
    linha(motor, "Confirmar: 1º item, abre a comanda", primeiro);
    linha(motor, "Confirmar: item seguinte, comanda aberta", seguinte);
    dlg.close();
    DmMesas = nullptr;
    gConexaoDados = gConexaoRetaguarda = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int repeticoes = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/cm-bench-XXXXXX"));
    // The server reads the file as its own user.
    QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    DefinePastaPrograma(pasta.path());
    const QString usuario = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
    const QString senha = qEnvironmentVariable("ISC_PASSWORD", QStringLiteral("bench"));
    const QString arquivo = pasta.filePath(QStringLiteral("bench.fdb"));
    CriaBancoInstalacao(arquivo, usuario, senha, true);

    std::printf("Registro de itens: ms e comandos SQL por operação (média de %d comandas, 10 itens cada).\n\n", repeticoes);
    std::printf("| motor     | operação                                     | ms       | cmds  | transações |\n");
    std::printf("|-----------|----------------------------------------------|----------|-------|------------|\n");
    try {
        mede(QStringLiteral("embutido"), arquivo, usuario, senha, repeticoes);
        const QString servidor = qEnvironmentVariable("CM_FB_SERVIDOR");
        if (!servidor.isEmpty() && qEnvironmentVariableIsSet("ISC_PASSWORD"))
            mede(QStringLiteral("TCP"), servidor + u':' + arquivo, usuario, senha, repeticoes);
        else
            std::printf("(sem CM_FB_SERVIDOR/ISC_PASSWORD: medição por TCP não feita)\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "falha: %s\n", e.what());
        return 1;
    }
    return 0;
}
