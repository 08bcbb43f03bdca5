// Two or more stations on the Firebird server confirming the first item of the same numbers
// at the same moment: one open tab per number, every item on it, VALOR their sum. Needs the
// test server (CM_FB_SERVIDOR, ISC_USER, ISC_PASSWORD).
//
// The stations are separate processes (this program started again with --estacao), each
// with its own connection and data sets, as on separate machines.
#include "ApoioRegistro.h"
#include "GravacaoItem.h"
#include "ServicosTeste.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QTableView>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <thread>

using namespace registro;

namespace {

// --estacao <banco> <produto> <números separados por vírgula>
// Connects, says "pronto", waits for a line on its input (the start), then registers one item
// of the product on each number through the registration's write step, and prints
// "número tentativas abriu" per number.
int estacao(const QStringList& args)
{
    const QString banco = args.value(2);
    const int produto = args.value(3).toInt();
    const QStringList numeros = args.value(4).split(u',');
    try {
        auto con = BancoTeste::conecta(banco);
        gConexaoDados = gConexaoRetaguarda = con.get();
        QObject dono;
        DadosMesas dm(con.get(), con.get(), &dono);
        DmMesas = &dm;
        const double preco = con->valor(QStringLiteral("select preco_venda from produtos where id = :p"),
                                        {{QStringLiteral("p"), produto}}).toDouble();
        QVector<int> ids;
        for (const QString& n : numeros)
            ids << apoio::idDoNumero(*con, n);
        dm.Dados_MesasAbertas();
        dm.Dados_MesasItens(0);

        // Everyone starts when the test, having heard every station, says so.
        std::printf("pronto\n");
        std::fflush(stdout);
        char largada[8];
        if (!std::fgets(largada, sizeof largada, stdin))
            return 3;

        int falhas = 0;
        for (int i = 0; i < numeros.size(); ++i) {
            ItemRegistro item;
            item.idMesa = ids[i];
            item.numeroMesa = numeros[i];
            item.idProduto = produto;
            item.descricao = QStringLiteral("ITEM %1").arg(produto);
            item.quant = 1;
            item.preco = preco;
            const ResultadoRegistro r = GravaItemComanda(dm, item);
            if (r.situacao != ResultadoRegistro::Situacao::Gravado) {
                ++falhas;
                std::fprintf(stderr, "%s: %s\n", qPrintable(numeros[i]), qPrintable(r.erro));
            }
            std::printf("%s %d %d\n", qPrintable(numeros[i]), r.tentativas, r.abriuComanda ? 1 : 0);
        }
        std::fflush(stdout);
        DmMesas = nullptr;
        gConexaoDados = gConexaoRetaguarda = nullptr;
        return falhas == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}

} // namespace

class TestRegistroServidor : public QObject {
    Q_OBJECT

    // Four stations confirm the first items of the same ten numbers, all starting at once, on
    // a fresh database; adds to `esperas` the times a station was seen waiting for a number
    // another station held, and the transactions tried again for it.
    void quatroEstacoes(int& esperas)
    {
        QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/cm-registro-XXXXXX"));
        const QString banco = BancoTeste::noServidor(BancoTeste::copiaDemo(pasta.path()));
        const QList<int> produtos{123, 130, 147, 154};
        QStringList numeros;
        for (int n = 21; n <= 30; ++n)
            numeros << QString::number(n);

        std::vector<std::unique_ptr<QProcess>> estacoes;
        for (int produto : produtos) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::SeparateChannels);
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--estacao"), banco, QString::number(produto), numeros.join(u',')});
            QVERIFY(p->waitForStarted(10000));
            estacoes.push_back(std::move(p));
        }
        // The start once every station is connected and waiting.
        for (auto& p : estacoes) {
            while (!p->canReadLine())
                QVERIFY2(p->waitForReadyRead(60000), qPrintable(QString::fromLocal8Bit(p->readAllStandardError())));
            QCOMPARE(p->readLine().trimmed(), QByteArray("pronto"));
        }
        for (auto& p : estacoes)
            p->write("\n");
        for (auto& p : estacoes)
            QVERIFY(p->waitForBytesWritten(10000));

        // Read committed with wait: a station that finds the number locked waits inside its
        // lock statement instead of starting over. Such a wait is seen on the server as that
        // statement still running; each sighting counts as a meeting.
        {
            auto vigia = BancoTeste::conecta(banco);
            const auto rodando = [&] {
                for (auto& p : estacoes)
                    if (p->state() != QProcess::NotRunning)
                        return true;
                return false;
            };
            while (rodando()) {
                esperas += vigia->valor(QStringLiteral("select count(*) from mon$statements s\n"
                                                       "where s.mon$state = 1 and s.mon$attachment_id <> current_connection\n"
                                                       "and s.mon$sql_text containing 'with lock'"))
                               .toInt();
                for (auto& p : estacoes)
                    p->waitForFinished(1);
            }
        }

        int aberturas = 0;
        for (auto& p : estacoes) {
            QVERIFY(p->state() == QProcess::NotRunning || p->waitForFinished(120000));
            const QString erros = QString::fromLocal8Bit(p->readAllStandardError());
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, qPrintable(erros));
            const QStringList linhas = QString::fromLocal8Bit(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
            QCOMPARE(linhas.size(), numeros.size());
            for (const QString& l : linhas) {
                const QStringList c = l.split(u' ');
                esperas += c.value(1).toInt() - 1;
                aberturas += c.value(2).toInt();
            }
        }

        auto confere = BancoTeste::conecta(banco);
        QCOMPARE(aberturas, numeros.size());   // one station opened each number's tab
        for (const QString& n : numeros) {
            QSqlQuery& q = confere->executa(QStringLiteral(
                "select m.id, m.valor,"
                " (select count(*) from mesas_itens i where i.id_mesa = m.id),"
                " (select sum(i.preco_total) from mesas_itens i where i.id_mesa = m.id and i.cancelado = 'N')"
                " from mesas_abertas m where m.numero_mesa = :pN"),
                {{QStringLiteral("pN"), n}});
            int tabs = 0;
            while (q.next()) {
                ++tabs;
                QCOMPARE(q.value(2).toInt(), int(produtos.size()));
                QCOMPARE(q.value(1).toDouble(), q.value(3).toDouble());
            }
            q.finish();
            QVERIFY2(tabs == 1, qPrintable(QStringLiteral("número %1 com %2 comandas abertas").arg(n).arg(tabs)));
        }
    }

private slots:
    void initTestCase()
    {
        CM_EXIGE_FIREBIRD();
    }

    // Stations that confirm at the same moment: run again until their confirmations met (one
    // had to wait for another and try again), each run checked in full.
    void confirmamAoMesmoTempo()
    {
        int esperas = 0;
        for (int rodada = 0; rodada < 5 && esperas == 0; ++rodada) {
            quatroEstacoes(esperas);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY2(esperas > 0, "as estações nunca se encontraram: nenhuma confirmação esperou por outra");
    }

    // The server ends the station's connection while its confirmation waits for a number
    // another station holds (what a server restart does): the confirmation starts again on a
    // new connection and writes its item exactly once, without restarting the program.
    void conexaoDerrubadaDuranteAConfirmacao()
    {
        QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/cm-registro-XXXXXX"));
        const QString banco = BancoTeste::noServidor(BancoTeste::copiaDemo(pasta.path()));
        auto con = BancoTeste::conecta(banco);
        con->defineDescricao(QStringLiteral("Caixa"));
        gConexaoDados = gConexaoRetaguarda = con.get();
        QObject dono;
        DadosMesas dm(con.get(), con.get(), &dono);
        DmMesas = &dm;
        dm.Dados_MesasAbertas();
        dm.Dados_MesasItens(0);
        ItemRegistro item;
        item.idMesa = apoio::idDoNumero(*con, QStringLiteral("32"));
        item.numeroMesa = QStringLiteral("32");
        item.idProduto = 130;
        item.descricao = QStringLiteral("ITEM 130");
        item.quant = 1;
        item.preco = con->valor(QStringLiteral("select preco_venda from produtos where id = 130")).toDouble();
        const int estacao = con->valor(QStringLiteral("select current_connection from rdb$database")).toInt();

        std::atomic<bool> derrubou{false};
        std::atomic<bool> travou{false};
        QString erroOutra;
        std::thread outra([&] {
            try {
                auto c = BancoTeste::conecta(banco);
                auto adm = BancoTeste::conecta(banco);
                c->iniciaTransacao();
                QSqlQuery& trava = c->executa(QStringLiteral("select id from mesas where numero_mesa = '32' with lock"));
                trava.next();
                trava.finish();
                travou = true;
                // Once the station waits for the number, its connection is ended.
                for (int i = 0; i < 2000; ++i) {
                    if (adm->valor(QStringLiteral("select count(*) from mon$statements where mon$attachment_id = :a "
                                                  "and mon$state = 1 and mon$sql_text containing 'with lock'"),
                                   {{QStringLiteral("a"), estacao}})
                            .toInt()
                        > 0)
                        break;
                    QThread::msleep(5);
                }
                adm->executa(QStringLiteral("delete from mon$attachments where mon$attachment_id = :a"),
                             {{QStringLiteral("a"), estacao}});
                derrubou = true;
                c->desfazTransacao();
            } catch (const std::exception& ex) {
                erroOutra = QString::fromStdString(ex.what());
                travou = true;
            }
        });
        while (!travou)
            QThread::msleep(5);
        const ResultadoRegistro r = GravaItemComanda(dm, item);
        outra.join();
        DmMesas = nullptr;
        gConexaoDados = gConexaoRetaguarda = nullptr;
        QVERIFY2(erroOutra.isEmpty(), qPrintable(erroOutra));
        QVERIFY(derrubou);
        QVERIFY2(r.situacao == ResultadoRegistro::Situacao::Gravado, qPrintable(r.erro));
        QCOMPARE(r.tentativas, 2);

        auto confere = BancoTeste::conecta(banco);
        QCOMPARE(confere->valor(QStringLiteral("select count(*) from mesas_itens i join mesas_abertas m on m.id = i.id_mesa "
                                               "where m.numero_mesa = '32'")).toInt(),
                 1);
        QVERIFY(con->valor(QStringLiteral("select current_connection from rdb$database")).toInt() != estacao);
    }

    // The waiter confirms while another station holds the number, opening its tab: the
    // confirmation waits, then adds to that tab, and the dialog shows it. The other station
    // lets go only once the server shows the confirmation's lock statement running, waiting
    // for it.
    void esperaPelaOutraEstacao()
    {
        QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/cm-registro-XXXXXX"));
        const QString banco = BancoTeste::noServidor(BancoTeste::copiaDemo(pasta.path()));
        Estacao e;
        e.abre(banco);   // the station's own connections, now to the server

        auto dlg = cria(QStringLiteral("tela"));
        mostra(*dlg);
        digita(QStringLiteral("31"));
        tecla(Qt::Key_Return);
        digita(QStringLiteral("130"));
        tecla(Qt::Key_Return);
        digita(QStringLiteral("2"));
        tecla(Qt::Key_Return);
        QCOMPARE(dlg->sIDMesa, 0);   // no tab yet: this confirmation would open it

        std::atomic<int> fase{0};
        std::atomic<bool> confirmou{false};
        bool viuEspera = false;
        int idOutra = 0;
        QString erroOutra;
        std::thread outra([&] {
            try {
                auto c = BancoTeste::conecta(banco);
                auto vigia = BancoTeste::conecta(banco);
                c->iniciaTransacao();
                QSqlQuery& trava = c->executa(QStringLiteral("select id from mesas where numero_mesa = '31' with lock"));
                trava.next();
                trava.finish();
                idOutra = apoio::abreMesa(*c, QStringLiteral("31"), {{123, 1, 10.0, QStringLiteral("N"), {}}}, 10.0);
                fase = 1;
                // Each look runs in a transaction of its own, so it sees the server as it is now.
                const QDeadlineTimer prazo(60000);
                while (!viuEspera && !confirmou && !prazo.hasExpired()) {
                    viuEspera = vigia->valor(QStringLiteral(
                                                 "select count(*) from mon$statements s where s.mon$state = 1 "
                                                 "and s.mon$attachment_id <> current_connection "
                                                 "and s.mon$sql_text containing 'mesas.id' and s.mon$sql_text containing 'with lock'"))
                                    .toInt()
                        > 0;
                    if (!viuEspera)
                        QThread::msleep(10);
                }
                c->confirmaTransacao();
            } catch (const std::exception& ex) {
                erroOutra = QString::fromStdString(ex.what());
                fase = 1;
            }
        });
        while (fase == 0)
            QThread::msleep(5);
        tecla(Qt::Key_Return);
        confirmou = true;
        outra.join();
        QVERIFY2(erroOutra.isEmpty(), qPrintable(erroOutra));
        QVERIFY2(viuEspera, "a confirmação terminou sem esperar pela outra estação");
        QVERIFY2(e.caixas->registros().empty(), qPrintable(e.caixas->textos().join(u'|')));

        const auto tabs = e.comandas(QStringLiteral("31"));
        QCOMPARE(tabs.size(), 1);
        QCOMPARE(tabs[0].id, idOutra);
        QCOMPARE(tabs[0].valor, 10.0 + 2 * e.preco(130));
        QCOMPARE(e.itens(idOutra).size(), 2);
        QCOMPARE(dlg->sIDMesa, idOutra);
        QVERIFY(!dlg->EdtComanda->isEnabled());
        QCOMPARE(dlg->LbValor->text(), dinheiro(10.0 + 2 * e.preco(130)));
        QCOMPARE(dlg->DBGrid1->model()->rowCount(), 2);
        dlg->close();
        dlg.reset();
        e.fecha();
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--estacao") == 0) {
        QCoreApplication app(argc, argv);
        return estacao(app.arguments());
    }
    apoio::telaDeTablet();
    QApplication app(argc, argv);
    TestRegistroServidor teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "test_registro_servidor.moc"
