// The rules the windows and the command line share, driven without a screen: cancellation and
// transfer each write in one transaction, the transaction guard, and the login check.
#include "ApoioMesas.h"
#include "CancelamentoItem.h"
#include "GuardaTransacao.h"
#include "Instalacao.h"
#include "Numeracao.h"
#include "RegrasLogin.h"
#include "TransferenciaComanda.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace apoio;

// Each test works on a copy of the demo database and a connection to it. The helpers read items
// and tabs back through that same connection, so each check sees what the rule just wrote or
// refused to write.
class TestRegrasComanda : public QObject {
    Q_OBJECT

    QTemporaryDir m_pasta;
    // The connection is owned here and reset in cleanup, so it is closed before the next init
    // copies the demo database again.
    std::unique_ptr<ConexaoBD> m_con;
    // Four products from the demo data. Only their ids are used, and each test gives its own
    // prices.
    QVector<Produto> m_produtos;

    ConexaoBD& c() { return *m_con; }

    // ordem picks an item of the tab by position, 0 being the first.
    int itemDe(int idMesaAberta, int ordem = 0) { return itemDaMesa(c(), idMesaAberta, ordem); }
    QVariant campoItem(int idItem, const QString& campo) { return apoio::campoItem(c(), idItem, campo); }
    // A trigger that refuses every update of `tabela`: the second write of a rule fails.
    void recusaAtualizacoes(const QString& tabela)
    {
        // The exception must exist before a trigger that raises it can be created.
        c().executaDireto(QStringLiteral("create exception e_recusa 'recusado pelo teste'"));
        // A before-update trigger raises on every row, so the rule's first write may pass while
        // its update of tabela fails.
        c().executaDireto(QStringLiteral("create trigger t_recusa for %1 before update as begin exception e_recusa; end").arg(tabela));
        c().limpaCache();
    }

private slots:
    void init()
    {
        // Each test works on a copy of the demo database made here. This is what lets
        // recusaAtualizacoes add triggers and login insert users.
        const QString banco = BancoTeste::copiaDemo(m_pasta.path());
        m_con = BancoTeste::conecta(banco);
        m_produtos = produtos(c(), 4);
    }
    void cleanup() { m_con.reset(); }

    void cancelaEGravaOTotal()
    {
        // Tab 12 starts at 2 x 5,0 + 1 x 7,5 = 17,5. Cancelling the first item, worth 10,0, leaves
        // 7,5, which is both the total returned and the value written to the tab.
        const int mesa = abreMesa(c(), QStringLiteral("12"), {{m_produtos[0].id, 2, 5.0}, {m_produtos[1].id, 1, 7.5}}, 17.5);
        const int item = itemDe(mesa);
        const ResultadoCancelamento r = CancelaItemComanda(c(), item);
        QCOMPARE(r.situacao, ResultadoCancelamento::Situacao::Cancelado);
        QCOMPARE(r.idMesaAberta, mesa);
        QCOMPARE(r.total, 7.5);
        QCOMPARE(campoItem(item, QStringLiteral("cancelado")).toString().trimmed(), QStringLiteral("S"));
        QCOMPARE(campoMesa(c(), mesa, QStringLiteral("valor")).toDouble(), 7.5);
        // The tab stays open, even with every item cancelled.
        QCOMPARE(CancelaItemComanda(c(), itemDe(mesa, 1)).situacao, ResultadoCancelamento::Situacao::Cancelado);
        QCOMPARE(campoMesa(c(), mesa, QStringLiteral("valor")).toDouble(), 0.0);
        // Status 0 is an open tab. transfere shows that a retired tab gets 2.
        QCOMPARE(campoMesa(c(), mesa, QStringLiteral("status")).toInt(), 0);
    }

    void cancelamentoRecusado()
    {
        // The item is created already cancelled (S). The tab value 99 differs from its items' sum,
        // so any rewrite of the total would show.
        const int mesa = abreMesa(c(), QStringLiteral("7"), {{m_produtos[0].id, 1, 3.0, QStringLiteral("S")}}, 99.0);
        const int item = itemDe(mesa);
        QCOMPARE(CancelaItemComanda(c(), item).situacao, ResultadoCancelamento::Situacao::JaCancelado);
        QCOMPARE(campoMesa(c(), mesa, QStringLiteral("valor")).toDouble(), 99.0);   // nothing written
        // An id with no item gives ItemInexistente, and still gives a message for the user.
        const ResultadoCancelamento r = CancelaItemComanda(c(), 987654);
        QCOMPARE(r.situacao, ResultadoCancelamento::Situacao::ItemInexistente);
        QVERIFY(!MensagemCancelamento(r).isEmpty());
    }

    // The item and the tab total go together or not at all.
    void cancelamentoNumaTransacao()
    {
        const int mesa = abreMesa(c(), QStringLiteral("5"), {{m_produtos[0].id, 1, 4.0}, {m_produtos[1].id, 1, 6.0}}, 10.0);
        const int item = itemDe(mesa);
        // Updates of mesas_abertas are refused, so writing the tab total fails. The item still
        // reading N proves its own change was rolled back with it.
        recusaAtualizacoes(QStringLiteral("mesas_abertas"));
        const ResultadoCancelamento r = CancelaItemComanda(c(), item);
        QCOMPARE(r.situacao, ResultadoCancelamento::Situacao::Falhou);
        QVERIFY(r.erro.contains(QStringLiteral("recusado pelo teste")));
        QCOMPARE(campoItem(item, QStringLiteral("cancelado")).toString().trimmed(), QStringLiteral("N"));
        QCOMPARE(campoMesa(c(), mesa, QStringLiteral("valor")).toDouble(), 10.0);
    }

    void transfere()
    {
        // The origin is backdated to yesterday at midnight, older than the destination. This
        // checks which opening date the destination keeps.
        const QDateTime ontem(QDate::currentDate().addDays(-1), QTime(0, 0));
        const int origem = abreMesa(c(), QStringLiteral("3"), {{m_produtos[0].id, 1, 4.0}, {m_produtos[1].id, 2, 3.0}}, 10.0);
        const int destino = abreMesa(c(), QStringLiteral("4"), {{m_produtos[2].id, 1, 1.5}}, 1.5);
        c().executa(QStringLiteral("update mesas_abertas set data = :d where id = :p"),
                    {{QStringLiteral("d"), ontem}, {QStringLiteral("p"), origem}});
        // ordem 1 picks the second item, 2 x 3,0 = 6,0. Moving it leaves 4,0 on tab 3 and raises
        // tab 4 from 1,5 to 7,5.
        const int item = itemDe(origem, 1);

        // The third field is the same flag transferenciaRecusada sets to refuse cancelled items.
        // False here lets any item move.
        const PedidoTransferencia pedido{item, idDoNumero(c(), QStringLiteral("4")), false};
        QCOMPARE(VerificaTransferencia(c(), pedido).situacao, ResultadoTransferencia::Situacao::Possivel);
        QCOMPARE(campoItem(item, QStringLiteral("id_mesa")).toInt(), origem);   // checking writes nothing

        const ResultadoTransferencia r = TransfereItemComanda(c(), pedido);
        QCOMPARE(r.situacao, ResultadoTransferencia::Situacao::Transferido);
        QCOMPARE(r.idOrigem, origem);
        QCOMPARE(r.idDestino, destino);
        QVERIFY(!r.origemEncerrada);
        QCOMPARE(campoItem(item, QStringLiteral("id_mesa")).toInt(), destino);
        QCOMPARE(campoItem(item, QStringLiteral("id_mesa_origem")).toInt(), origem);
        QCOMPARE(campoItem(item, QStringLiteral("numero_mesa_orig")).toString(), QStringLiteral("3"));
        QCOMPARE(campoMesa(c(), origem, QStringLiteral("valor")).toDouble(), 4.0);
        QCOMPARE(campoMesa(c(), destino, QStringLiteral("valor")).toDouble(), 7.5);
        // The destination keeps the older opening date.
        QCOMPARE(campoMesa(c(), destino, QStringLiteral("data")).toDateTime(), ontem);

        // The last item leaving retires its tab; moving back names the tab it left last.
        const ResultadoTransferencia ultimo = TransfereItemComanda(c(), {itemDe(origem), pedido.idMesaDestino, false});
        QCOMPARE(ultimo.situacao, ResultadoTransferencia::Situacao::Transferido);
        QVERIFY(ultimo.origemEncerrada);
        // The emptied origin now has status 2, unlike the 0 of an open tab.
        QCOMPARE(campoMesa(c(), origem, QStringLiteral("status")).toInt(), 2);
    }

    void transferenciaRecusada_data()
    {
        // Each row gives the destination tab number, whether the origin's item starts cancelled,
        // and whether cancelled items must be refused. The expected Situacao is stored and
        // compared as an int.
        QTest::addColumn<QString>("destino");
        QTest::addColumn<bool>("cancelado");
        QTest::addColumn<bool>("recusaCancelado");
        QTest::addColumn<int>("esperado");
        using S = ResultadoTransferencia::Situacao;
        QTest::newRow("mesma comanda") << "20" << false << false << int(S::MesmaMesa);
        // Tab 150 is never opened, so idDoNumero finds no open tab for it.
        QTest::newRow("destino sem comanda aberta") << "150" << false << false << int(S::DestinoFechado);
        QTest::newRow("cancelado no tablet") << "21" << true << true << int(S::ItemCancelado);
    }
    void transferenciaRecusada()
    {
        QFETCH(QString, destino);
        QFETCH(bool, cancelado);
        QFETCH(bool, recusaCancelado);
        QFETCH(int, esperado);
        const int origem = abreMesa(c(), QStringLiteral("20"),
                                    {{m_produtos[0].id, 1, 2.0, cancelado ? QStringLiteral("S") : QStringLiteral("N")}}, 2.0);
        abreMesa(c(), QStringLiteral("21"), {{m_produtos[1].id, 1, 1.0}}, 1.0);
        const int item = itemDe(origem);
        const ResultadoTransferencia r = TransfereItemComanda(c(), {item, idDoNumero(c(), destino), recusaCancelado});
        QCOMPARE(int(r.situacao), esperado);
        QVERIFY(!MensagemTransferencia(r).isEmpty());
        // Whatever the reason for refusing, the item stays on tab 20 and id_mesa_origem stays 0,
        // so nothing was written.
        QCOMPARE(campoItem(item, QStringLiteral("id_mesa")).toInt(), origem);
        QCOMPARE(campoItem(item, QStringLiteral("id_mesa_origem")).toInt(), 0);
    }

    // A cancelled item moves on the desktop board and stays out of both totals.
    void canceladoMoveNoDesktop()
    {
        const int origem = abreMesa(c(), QStringLiteral("30"),
                                    {{m_produtos[0].id, 1, 2.0, QStringLiteral("S")}, {m_produtos[1].id, 1, 5.0}}, 5.0);
        const int destino = abreMesa(c(), QStringLiteral("31"), {{m_produtos[2].id, 1, 1.0}}, 1.0);
        const int item = itemDe(origem);
        QCOMPARE(TransfereItemComanda(c(), {item, idDoNumero(c(), QStringLiteral("31")), false}).situacao,
                 ResultadoTransferencia::Situacao::Transferido);
        QCOMPARE(campoItem(item, QStringLiteral("cancelado")).toString().trimmed(), QStringLiteral("S"));
        // Origin keeps 5,0 and destination keeps 1,0: the cancelled 2,0 item counts in neither
        // total, before or after the move.
        QCOMPARE(campoMesa(c(), origem, QStringLiteral("valor")).toDouble(), 5.0);
        QCOMPARE(campoMesa(c(), destino, QStringLiteral("valor")).toDouble(), 1.0);
    }

    void transferenciaNumaTransacao()
    {
        const int origem = abreMesa(c(), QStringLiteral("40"), {{m_produtos[0].id, 1, 2.0}, {m_produtos[1].id, 1, 3.0}}, 5.0);
        const int destino = abreMesa(c(), QStringLiteral("41"), {{m_produtos[2].id, 1, 1.0}}, 1.0);
        const int item = itemDe(origem);
        // With tab updates refused, re-totalling fails. All four checks show the item's tab, its
        // origin field and both totals exactly as before.
        recusaAtualizacoes(QStringLiteral("mesas_abertas"));
        const ResultadoTransferencia r = TransfereItemComanda(c(), {item, idDoNumero(c(), QStringLiteral("41")), false});
        QCOMPARE(r.situacao, ResultadoTransferencia::Situacao::Falhou);
        QCOMPARE(campoItem(item, QStringLiteral("id_mesa")).toInt(), origem);
        QCOMPARE(campoItem(item, QStringLiteral("id_mesa_origem")).toInt(), 0);
        QCOMPARE(campoMesa(c(), origem, QStringLiteral("valor")).toDouble(), 5.0);
        QCOMPARE(campoMesa(c(), destino, QStringLiteral("valor")).toDouble(), 1.0);
    }

    void guardaDesfazSemCommit()
    {
        const int mesa = abreMesa(c(), QStringLiteral("50"), {{m_produtos[0].id, 1, 2.0}}, 2.0);
        {
            GuardaTransacao t(c());
            // conexaoAtual reports the connection of the guard in effect, and is null once no
            // guard is alive.
            QCOMPARE(GuardaTransacao::conexaoAtual(), &c());
            c().executa(QStringLiteral("update mesas_abertas set valor = 9 where id = :p"), {{QStringLiteral("p"), mesa}});
            {
                GuardaTransacao interna(c());   // joins: its commit is the outer one's business
                interna.commit();
            }
            // The inner commit left the transaction open, since only the outermost guard ends it.
            QVERIFY(c().emTransacao());
        }
        // The outer guard left scope without commit, so the update to 9 was undone and the value
        // reads 2 again.
        QVERIFY(!c().emTransacao());
        QVERIFY(!GuardaTransacao::conexaoAtual());
        QCOMPARE(campoMesa(c(), mesa, QStringLiteral("valor")).toDouble(), 2.0);
        {
            GuardaTransacao t(c());
            c().executa(QStringLiteral("update mesas_abertas set valor = 9 where id = :p"), {{QStringLiteral("p"), mesa}});
            // Committing before the guard leaves scope keeps the same update, so the value reads
            // 9.
            t.commit();
        }
        QCOMPARE(campoMesa(c(), mesa, QStringLiteral("valor")).toDouble(), 9.0);
    }

    // Inside a guarded write the identifier is drawn from that write's database, whatever the
    // process-wide main connection is.
    void proximoIDNaTransacao()
    {
        // gen_id with a step of 0 reads the generator's current value without advancing it.
        const int antes = c().valor(QStringLiteral("select gen_id(mesas_itens_id, 0) from rdb$database")).toInt();
        GuardaTransacao t(c());
        // ProximoID takes no connection. Under the guard it draws from this test's copy, so it
        // returns the value read above plus 1.
        const int id = ProximoID(QStringLiteral("MESAS_ITENS"));
        t.commit();
        QCOMPARE(id, antes + 1);
    }

    void login_data()
    {
        // Names are stored in upper case. The rows show the name matched regardless of case, and
        // the password matched exactly, its inner space included. A user whose ativo is F gets
        // Desativado, not Invalido.
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<int>("esperado");
        using S = ResultadoLogin::Situacao;
        QTest::newRow("aceito") << "garcom" << "s3nh a" << int(S::Aceito);
        QTest::newRow("nome em maiusculas") << "GARCOM" << "s3nh a" << int(S::Aceito);
        QTest::newRow("senha sem o espaco") << "garcom" << "s3nha" << int(S::Invalido);
        QTest::newRow("senha errada") << "garcom" << "outra" << int(S::Invalido);
        QTest::newRow("desconhecido") << "ninguem" << "s3nh a" << int(S::Invalido);
        QTest::newRow("desativado") << "antigo" << "velha" << int(S::Desativado);
    }
    void login()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        QFETCH(int, esperado);
        // Passwords are stored through EmbaralhaFiscal, the form VerificaLogin accepts.
        // id_funcionario is ten times the user id, so user 1 maps to employee 10.
        const auto insere = [&](int id, const QString& nome, const QString& s, const QString& ativo) {
            c().executa(QStringLiteral("insert into usuarios (id, usuario, senha, ativo, tipo_usuario, id_funcionario) "
                                       "values (:id, :u, :s, :a, 0, :f)"),
                        {{QStringLiteral("id"), id}, {QStringLiteral("u"), nome},
                         {QStringLiteral("s"), EmbaralhaFiscal(s)}, {QStringLiteral("a"), ativo}, {QStringLiteral("f"), id * 10}});
        };
        insere(1, QStringLiteral("GARCOM"), QStringLiteral("s3nh a"), QStringLiteral("T"));
        insere(2, QStringLiteral("ANTIGO"), QStringLiteral("velha"), QStringLiteral("F"));
        const ResultadoLogin r = VerificaLogin(c(), usuario, senha);
        QCOMPARE(int(r.situacao), esperado);
        // Acceptance returns the ids of GARCOM and no message. Any other result leaves idUsuario
        // at 0 and gives a message to show.
        if (r.situacao == ResultadoLogin::Situacao::Aceito) {
            QCOMPARE(r.idUsuario, 1);
            QCOMPARE(r.idFuncionario, 10);
            QVERIFY(MensagemLogin(r).isEmpty());
        } else {
            QCOMPARE(r.idUsuario, 0);
            QVERIFY(!MensagemLogin(r).isEmpty());
        }
    }
};

// Builds a QCoreApplication, with no GUI, and runs every private slot in turn.
QTEST_GUILESS_MAIN(TestRegrasComanda)
#include "test_regras_comanda.moc"
