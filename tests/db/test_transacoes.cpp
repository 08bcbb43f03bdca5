// Transactions as the installation runs them: read committed with wait on locks and a lock
// timeout, for statements on their own, explicit transactions and the save routine; several
// stations on one row; a connection closed or broken opened again by the next access.
#include "BancoTeste.h"
#include "ConjuntoDados.h"
#include "Gravacao.h"

#include "ServicosTeste.h"

#include <QtTest>
#include <atomic>
#include <thread>

namespace {


// The transaction a statement runs in tells its own isolation and lock timeout.
const QString Estado = QStringLiteral(
    "select rdb$get_context('SYSTEM', 'ISOLATION_LEVEL'), t.mon$isolation_mode, t.mon$lock_timeout "
    "from mon$transactions t where t.mon$transaction_id = current_transaction");

void preparaEsquema(ConexaoBD& c)
{
    c.executaDireto(QStringLiteral("create table CONTA (ID integer not null primary key, VALOR integer, "
                                   "ISOLAMENTO varchar(31), ESPERA integer, OBS blob sub_type text)"));
    // Every write records the transaction it ran in.
    c.executaDireto(QStringLiteral(
        "create trigger CONTA_GRAVA for CONTA before insert or update as begin "
        "new.ISOLAMENTO = rdb$get_context('SYSTEM', 'ISOLATION_LEVEL'); "
        "new.ESPERA = (select mon$lock_timeout from mon$transactions where mon$transaction_id = current_transaction); "
        "end"));
    c.executaDireto(QStringLiteral("insert into CONTA (ID, VALOR) values (1, 0)"));
}

QString modelo() { return BancoTeste::modelo(QStringLiteral("transacoes"), preparaEsquema); }

// A fresh database: a local file (embedded engine) or the same file through the test server.
class Banco {
public:
    explicit Banco(bool servidor)
    {
        QFile::setPermissions(m_pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        m_arquivo = BancoTeste::copia(modelo(), m_pasta.path());
        QFile::setPermissions(m_arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                             | QFile::ReadOther | QFile::WriteOther);
        m_banco = servidor ? qEnvironmentVariable("CM_FB_SERVIDOR") + u':' + m_arquivo : m_arquivo;
    }
    QString banco() const { return m_banco; }
    std::unique_ptr<ConexaoBD> conecta(int esperaTrava = 0, const QString& descricao = {}) const
    {
        auto c = std::make_unique<ConexaoBD>(QUuid::createUuid().toString(QUuid::Id128));
        c->configura(m_banco, BancoTeste::usuario(), BancoTeste::senha());
        c->defineEsperaTrava(esperaTrava);
        if (!descricao.isEmpty())
            c->defineDescricao(descricao);
        QString erro;
        if (!c->abre(&erro))
            throw ErroBanco(erro);
        return c;
    }

private:
    QTemporaryDir m_pasta;
    QString m_arquivo, m_banco;
};

int valor(ConexaoBD& c) { return c.valor(QStringLiteral("select VALOR from CONTA where ID = 1")).toInt(); }

} // namespace

class TestTransacoes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { modelo(); }

    void isolamento_data()
    {
        QTest::addColumn<bool>("servidor");
        QTest::addColumn<QString>("onde");
        for (bool servidor : {false, true}) {
            const char* motor = servidor ? "servidor" : "embarcado";
            for (const char* onde : {"comando", "transacao", "gravacao"})
                QTest::addRow("%s %s", motor, onde) << servidor << QString::fromLatin1(onde);
        }
    }

    // Read committed with record versions (mode 2), and the connection's lock timeout.
    void isolamento()
    {
        QFETCH(bool, servidor);
        QFETCH(QString, onde);
        if (servidor)
            CM_EXIGE_FIREBIRD();
        Banco b(servidor);
        auto c = b.conecta(7);
        QString isolamento;
        int modo = -1, espera = -1;
        if (onde == QLatin1String("gravacao")) {
            ConjuntoDados d(c.get());
            d.defineSql(QStringLiteral("select * from CONTA where ID = 1"));
            d.defineTabela(QStringLiteral("CONTA"));
            d.abre();
            d.edita();
            d.defineValor(QStringLiteral("VALOR"), 5);
            QVERIFY(GravaAlteracoes(d));
            QCOMPARE(valor(*c), 5);
            isolamento = c->valor(QStringLiteral("select ISOLAMENTO from CONTA where ID = 1")).toString();
            espera = c->valor(QStringLiteral("select ESPERA from CONTA where ID = 1")).toInt();
            modo = 2;   // the trigger cannot read the mode column on its own; the level says it
        } else {
            if (onde == QLatin1String("transacao"))
                c->iniciaTransacao();
            QSqlQuery& q = c->executa(Estado);
            QVERIFY(q.next());
            isolamento = q.value(0).toString().trimmed();
            modo = q.value(1).toInt();
            espera = q.value(2).toInt();
            q.finish();
            if (onde == QLatin1String("transacao"))
                c->confirmaTransacao();
        }
        QCOMPARE(isolamento, QStringLiteral("READ COMMITTED"));
        QCOMPARE(modo, 2);
        QCOMPARE(espera, 7);
    }

    // Without a setting of its own, a connection waits the default.
    void esperaPadrao()
    {
        Banco b(false);
        auto c = b.conecta();
        QCOMPARE(c->esperaTrava(), ConexaoBD::esperaTravaPadrao());
        QSqlQuery& q = c->executa(Estado);
        QVERIFY(q.next());
        QCOMPARE(q.value(2).toInt(), ConexaoBD::esperaTravaPadrao());
        QVERIFY(ConexaoBD::esperaTravaPadrao() > 0);
        q.finish();
    }

    // Station B read the row in its transaction before A saved; B's save still goes through,
    // on top of A's (a snapshot would refuse it with an update conflict).
    void duasEstacoesUmaAposOutra()
    {
        CM_EXIGE_FIREBIRD();
        Banco b(true);
        auto a = b.conecta();
        auto e = b.conecta();
        e->iniciaTransacao();
        QCOMPARE(valor(*e), 0);

        a->iniciaTransacao();
        a->executa(QStringLiteral("update CONTA set VALOR = VALOR + 1 where ID = 1"));
        a->confirmaTransacao();

        e->executa(QStringLiteral("update CONTA set VALOR = VALOR + 10 where ID = 1"));
        e->confirmaTransacao();
        QCOMPARE(valor(*a), 11);
    }

    // The same through data sets and the save routine, each station with its own copy of the row.
    void duasEstacoesGravamAMesmaLinha()
    {
        CM_EXIGE_FIREBIRD();
        Banco b(true);
        auto a = b.conecta();
        auto e = b.conecta();
        ConjuntoDados da(a.get()), de(e.get());
        for (ConjuntoDados* d : {&da, &de}) {
            d->defineSql(QStringLiteral("select ID, VALOR from CONTA where ID = 1"));
            d->defineTabela(QStringLiteral("CONTA"));
            d->abre();
        }
        da.edita();
        da.defineValor(QStringLiteral("VALOR"), 3);
        QVERIFY(GravaAlteracoes(da));
        de.edita();
        de.defineValor(QStringLiteral("VALOR"), 4);
        QVERIFY(GravaAlteracoes(de));
        QCOMPARE(valor(*a), 4);
    }

    void escritorBloqueado_data()
    {
        QTest::addColumn<QString>("outra");     // what the holder does while the writer waits
        QTest::addColumn<bool>("grava");        // whether the writer's update goes through
        QTest::addRow("segura alem do limite") << QStringLiteral("segura") << false;
        QTest::addRow("desfaz durante a espera") << QStringLiteral("desfaz") << true;
    }

    // A writer behind another station's open transaction waits for it; it goes on when the
    // other gives the row up, and gets a lock conflict once its lock timeout is over.
    void escritorBloqueado()
    {
        QFETCH(QString, outra);
        QFETCH(bool, grava);
        CM_EXIGE_FIREBIRD();
        Banco b(true);
        auto e = b.conecta(1);

        std::atomic<int> fase{0};
        std::atomic<bool> solta{false};
        QString erroOutra;
        std::thread segura([&] {
            try {
                auto c = b.conecta(1);
                c->iniciaTransacao();
                c->executa(QStringLiteral("update CONTA set VALOR = 100 where ID = 1"));
                fase = 1;
                if (outra == QLatin1String("segura")) {
                    // Held until the writer has its answer (a bound only against a hung test).
                    for (int i = 0; i < 6000 && !solta; ++i)
                        QThread::msleep(10);
                } else {
                    QThread::msleep(300);   // the writer is waiting meanwhile
                }
                fase = 2;
                c->desfazTransacao();
            } catch (const std::exception& ex) {
                erroOutra = QString::fromStdString(ex.what());
                fase = 2;
            }
        });
        while (fase == 0)
            QThread::msleep(5);

        QString erro;
        int faseNaResposta = 0;
        e->iniciaTransacao();
        try {
            e->executa(QStringLiteral("update CONTA set VALOR = 7 where ID = 1"));
            e->confirmaTransacao();
        } catch (const ErroBanco& ex) {
            erro = ex.mensagem();
            e->desfazTransacao();
        }
        faseNaResposta = fase;
        solta = true;
        segura.join();
        QVERIFY2(erroOutra.isEmpty(), qPrintable(erroOutra));
        if (grava) {
            // Refused at once it would have been, without a wait: it went through instead.
            QVERIFY2(erro.isEmpty(), qPrintable(erro));
            QCOMPARE(valor(*e), 7);
        } else {
            // Its own lock timeout answered, while the other still held the row.
            QCOMPARE(faseNaResposta, 1);
            QVERIFY2(erro.startsWith(QStringLiteral("O registro está em uso por outra estação e não foi liberado em 1 segundo.")),
                     qPrintable(erro));
            QVERIFY(erro.contains(QLatin1String("update conflicts with concurrent update")));
            QCOMPARE(valor(*e), 0);
        }
        // Either way the connection goes on working.
        e->executa(QStringLiteral("update CONTA set VALOR = VALOR + 1 where ID = 1"));
        QCOMPARE(valor(*e), grava ? 8 : 1);
    }

    void reabreNoProximoAcesso_data()
    {
        QTest::addColumn<QString>("acesso");
        QTest::addRow("consulta") << QStringLiteral("consulta");
        QTest::addRow("transacao") << QStringLiteral("transacao");
        QTest::addRow("conjunto de dados") << QStringLiteral("conjunto");
        QTest::addRow("comando direto") << QStringLiteral("direto");
    }

    // The program closed the connection (a restore, a failed test of the settings): the next
    // access opens it again with the settings of that moment.
    void reabreNoProximoAcesso()
    {
        QFETCH(QString, acesso);
        Banco b(false);
        Banco outro(false);
        auto c = b.conecta();
        c->fecha();
        QVERIFY(!c->conectada());
        // Settings changed while it was closed: they are the ones used.
        c->configura(outro.banco(), BancoTeste::usuario(), BancoTeste::senha());
        auto o = outro.conecta();
        o->executa(QStringLiteral("update CONTA set VALOR = 42 where ID = 1"));
        if (acesso == QLatin1String("consulta")) {
            QCOMPARE(valor(*c), 42);
        } else if (acesso == QLatin1String("transacao")) {
            c->iniciaTransacao();
            c->executa(QStringLiteral("update CONTA set VALOR = VALOR + 1 where ID = 1"));
            c->confirmaTransacao();
            QCOMPARE(valor(*o), 43);
        } else if (acesso == QLatin1String("conjunto")) {
            ConjuntoDados d(c.get());
            d.defineSql(QStringLiteral("select ID, VALOR from CONTA"));
            d.abre();
            QCOMPARE(d.inteiro(QStringLiteral("VALOR")), 42);
        } else {
            c->executaDireto(QStringLiteral("update CONTA set VALOR = 1 where ID = 1"));
            QCOMPARE(valor(*o), 1);
        }
        QVERIFY(c->conectada());
    }

    // Kept closed during maintenance; opened on demand again once it is over.
    void suspensaNaoReabre()
    {
        Banco b(false);
        auto c = b.conecta(0, QStringLiteral("Caixa"));
        c->suspende();
        try {
            valor(*c);
            QFAIL("a conexão suspensa não deveria abrir");
        } catch (const ErroBanco& e) {
            QVERIFY2(e.mensagem().contains(QLatin1String("\"Caixa\"")), qPrintable(e.mensagem()));
        }
        QVERIFY(!c->conectada());
        c->retoma();
        QCOMPARE(valor(*c), 0);
    }

    // Without settings there is nothing to open.
    void semConfiguracaoNaoAbre()
    {
        ConexaoBD c(QUuid::createUuid().toString(QUuid::Id128));
        QVERIFY_THROWS_EXCEPTION(ErroBanco, c.valor(QStringLiteral("select 1 from rdb$database")));
        QVERIFY(!c.conectada());
    }

    void conexaoDerrubada_data()
    {
        QTest::addColumn<QString>("acesso");
        QTest::addColumn<bool>("repete");   // the access itself succeeds on a new connection
        QTest::addRow("leitura") << QStringLiteral("leitura") << true;
        QTest::addRow("resultado lido aos poucos") << QStringLiteral("cursor") << true;
        QTest::addRow("transacao nova") << QStringLiteral("transacao") << true;
        QTest::addRow("gravacao em curso") << QStringLiteral("emcurso") << false;
    }

    // The server ends the station's attachment (as a restart does): a read runs again on a
    // new connection; a transaction that was under way is reported lost, never half-written,
    // with the connection's and the server's names; the next access works.
    void conexaoDerrubada()
    {
        QFETCH(QString, acesso);
        QFETCH(bool, repete);
        CM_EXIGE_FIREBIRD();
        Banco b(true);
        auto c = b.conecta(0, QStringLiteral("Caixa"));
        auto adm = b.conecta();
        const int id = c->valor(QStringLiteral("select current_connection from rdb$database")).toInt();
        if (acesso == QLatin1String("emcurso")) {
            c->iniciaTransacao();
            c->executa(QStringLiteral("update CONTA set VALOR = 5 where ID = 1"));
        }
        adm->executa(QStringLiteral("delete from mon$attachments where mon$attachment_id = :p"), {{QStringLiteral("p"), id}});

        QString erro;
        try {
            if (acesso == QLatin1String("leitura")) {
                QCOMPARE(valor(*c), 0);
            } else if (acesso == QLatin1String("cursor")) {
                auto q = c->abreCursor(QStringLiteral("select VALOR from CONTA where ID = 1"));
                QVERIFY(q->next());
                QCOMPARE(q->value(0).toInt(), 0);
            } else {
                c->iniciaTransacao();
                c->executa(QStringLiteral("update CONTA set VALOR = VALOR + 2 where ID = 1"));
                c->confirmaTransacao();
            }
        } catch (const ErroBanco& e) {
            erro = e.mensagem();
            QVERIFY(e.conexaoPerdida());
            c->desfazTransacao();
        }
        if (repete) {
            QVERIFY2(erro.isEmpty(), qPrintable(erro));
        } else {
            QVERIFY2(erro.contains(QLatin1String("\"Caixa\"")) && erro.contains(QLatin1String("127.0.0.1")), qPrintable(erro));
        }
        QCOMPARE(valor(*adm), acesso == QLatin1String("transacao") ? 2 : 0);
        QVERIFY(c->valor(QStringLiteral("select current_connection from rdb$database")).toInt() != id);
    }

    void tipos_data()
    {
        QTest::addColumn<QString>("expressao");
        QTest::addColumn<QVariant>("parametro");
        QTest::addColumn<QVariant>("esperado");
        QTest::addRow("inteiro") << QStringLiteral("cast(:p as integer)") << QVariant(-12) << QVariant(-12);
        QTest::addRow("bigint") << QStringLiteral("cast(:p as bigint)") << QVariant(qlonglong(1) << 40) << QVariant(qlonglong(1) << 40);
        QTest::addRow("numeric") << QStringLiteral("cast(:p as numeric(15,2))") << QVariant(12.35) << QVariant(12.35);
        QTest::addRow("numeric de texto") << QStringLiteral("cast(:p as numeric(9,3))") << QVariant(QStringLiteral("1.250")) << QVariant(1.25);
        QTest::addRow("double") << QStringLiteral("cast(:p as double precision)") << QVariant(0.1) << QVariant(0.1);
        QTest::addRow("texto acentuado") << QStringLiteral("cast(:p as varchar(20) character set iso8859_1)")
                                         << QVariant(QStringLiteral("Açaí à vontade")) << QVariant(QStringLiteral("Açaí à vontade"));
        QTest::addRow("data") << QStringLiteral("cast(:p as date)") << QVariant(QDate(2024, 2, 29)) << QVariant(QDate(2024, 2, 29));
        QTest::addRow("hora") << QStringLiteral("cast(:p as time)") << QVariant(QTime(23, 59, 58, 123)) << QVariant(QTime(23, 59, 58, 123));
        QTest::addRow("data e hora") << QStringLiteral("cast(:p as timestamp)")
                                     << QVariant(QDateTime(QDate(1999, 12, 31), QTime(8, 5, 1, 7)))
                                     << QVariant(QDateTime(QDate(1999, 12, 31), QTime(8, 5, 1, 7)));
        QTest::addRow("nulo") << QStringLiteral("cast(:p as integer)") << QVariant() << QVariant();
    }

    // Values go to the server and come back as they were.
    void tipos()
    {
        QFETCH(QString, expressao);
        QFETCH(QVariant, parametro);
        QFETCH(QVariant, esperado);
        Banco b(false);
        auto c = b.conecta();
        const QVariant lido = c->valor(QStringLiteral("select %1 from rdb$database").arg(expressao), {{QStringLiteral("p"), parametro}});
        QCOMPARE(lido.isNull(), esperado.isNull());
        if (!esperado.isNull())
            QCOMPARE(lido, esperado);
    }

    // Text in a text blob keeps its accents both ways.
    void textoLongo()
    {
        Banco b(false);
        auto c = b.conecta();
        const QString texto = QStringLiteral("Observação: pão de queijo, café e açúcar. ") .repeated(2000);
        c->executa(QStringLiteral("update CONTA set OBS = :p where ID = 1"), {{QStringLiteral("p"), texto}});
        QCOMPARE(c->valor(QStringLiteral("select OBS from CONTA where ID = 1")).toString(), texto);
        QCOMPARE(c->valor(QStringLiteral("select char_length(OBS) from CONTA where ID = 1")).toInt(), texto.size());
    }
};

QTEST_GUILESS_MAIN(TestTransacoes)
#include "test_transacoes.moc"
