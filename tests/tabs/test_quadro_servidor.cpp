// Two stations on the Firebird server: one board refreshing while another station opens,
// empties and settles tabs. Needs the test server (CM_FB_SERVIDOR, ISC_USER, ISC_PASSWORD).
#include "ApoioMesas.h"
#include "Ambiente.h"
#include "BotaoMesa.h"
#include "DadosMesas.h"
#include "Dialogos.h"
#include "Globais.h"
#include "ServicosTeste.h"
#include "TFrmMovMesas.h"

#include <QApplication>
#include <QToolButton>
#include <QtTest>
#include <atomic>
#include <thread>

namespace {

// The other station: opens tabs with items (one transaction each), moves all items out of
// some (leaving them empty), cancels all items of others, and settles the oldest ones.
struct OutraEstacao {
    QString banco;
    std::atomic<bool> parar{false};
    std::atomic<int> ciclos{0};
    int conflitos = 0;
    QString erro;

    void roda()
    {
        try {
            auto c = BancoTeste::conecta(banco);
            QList<int> abertas;
            int proximoNumero = 1;
            while (!parar && ciclos < 4000) {
                const int n = ciclos;
                auto tenta = [&](const std::function<void()>& passo) {
                    for (int t = 0; t < 5; ++t) {
                        try {
                            c->iniciaTransacao();
                            passo();
                            c->confirmaTransacao();
                            return;
                        } catch (const ErroBanco&) {
                            c->desfazTransacao();   // a row the board was writing: try again
                            ++conflitos;
                        }
                    }
                };
                tenta([&] {
                    QVector<apoio::Item> itens;
                    for (int i = 0; i <= n % 4; ++i)
                        itens.push_back({400 + i, 1.0 + i, 2.5 * (i + 1), QStringLiteral("N"), {}});
                    abertas << apoio::abreMesa(*c, QString::number(proximoNumero), itens);
                });
                proximoNumero = proximoNumero % 200 + 1;
                if (n % 7 == 3 && abertas.size() > 2) {
                    const int origem = abertas.takeAt(1), destino = abertas.last();
                    tenta([&] {
                        c->executa(QStringLiteral("update mesas_itens set id_mesa = :d, id_mesa_origem = :o where id_mesa = :o"),
                                   {{QStringLiteral("d"), destino}, {QStringLiteral("o"), origem}});
                        c->executa(QStringLiteral("update mesas_abertas set valor = 0 where id = :o"), {{QStringLiteral("o"), origem}});
                    });
                }
                if (n % 5 == 2 && !abertas.isEmpty()) {
                    const int id = abertas.last();
                    tenta([&] {
                        c->executa(QStringLiteral("update mesas_itens set cancelado = 'S' where id_mesa = :p"), {{QStringLiteral("p"), id}});
                    });
                }
                if (n % 3 == 0 && abertas.size() > 5) {
                    const int id = abertas.takeFirst();
                    tenta([&] { apoio::defineStatus(*c, id, 5); });
                }
                ++ciclos;
            }
        } catch (const std::exception& e) {
            erro = QString::fromStdString(e.what());
        }
    }
};

} // namespace

class TestQuadroServidor : public QObject {
    Q_OBJECT

private slots:
    void duasEstacoes()
    {
        CM_EXIGE_FIREBIRD();

        // The server reads the file as its own user: the folder must be open to it.
        QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/cm-quadro-XXXXXX"));
        DefinePastaPrograma(pasta.path());
        // Built with the embedded engine (much faster than DDL over the wire), then served.
        const QString banco = BancoTeste::noServidor(BancoTeste::copiaDemo(pasta.path()));

        auto dados = BancoTeste::conecta(banco);
        auto ret = BancoTeste::conecta(banco);
        gConexaoDados = dados.get();
        gConexaoRetaguarda = ret.get();
        QObject dono;
        DadosMesas dm(dados.get(), ret.get(), &dono);
        DmMesas = &dm;
        DialogosRoteirizados caixas;

        TFrmMovMesasTB quadro;
        quadro.show();
        QVERIFY(QTest::qWaitForWindowExposed(&quadro));
        QVERIFY(QTest::qWaitForWindowActive(&quadro));

        OutraEstacao outra;
        outra.banco = banco;
        std::thread estacao([&] { outra.roda(); });
        // The board refreshes until the other station has run 400 cycles and at least five
        // refreshes found the tables changed by it since the one before.
        int atualizacoes = 0, disputadas = 0;
        QString falha;
        try {
            int ciclosAntes = outra.ciclos;
            while ((outra.ciclos < 400 || disputadas < 5) && outra.erro.isEmpty() && outra.ciclos < 4000 && atualizacoes < 20000) {
                QTest::keyClick(&quadro, Qt::Key_A);
                ++atualizacoes;
                const int ciclos = outra.ciclos;
                if (ciclos != ciclosAntes)
                    ++disputadas;
                ciclosAntes = ciclos;
                if (quadro.Mesa[0]->text() != QLatin1String("FECHADA"))
                    QTest::mouseClick(quadro.Mesa[0], Qt::LeftButton);
            }
        } catch (const std::exception& e) {
            falha = QString::fromStdString(e.what());
        }
        outra.parar = true;
        estacao.join();
        QVERIFY2(falha.isEmpty(), qPrintable(falha));
        QVERIFY2(outra.erro.isEmpty(), qPrintable(outra.erro));
        QVERIFY2(disputadas >= 5,
                 qPrintable(QStringLiteral("só %1 de %2 atualizações viram a outra estação trabalhar (%3 conflitos refeitos por ela)")
                                .arg(disputadas)
                                .arg(atualizacoes)
                                .arg(outra.conflitos)));

        // After its next refresh the board shows what the database holds.
        QTest::mouseClick(quadro.BarraFerramentas[3], Qt::LeftButton);
        auto confere = BancoTeste::conecta(banco);
        QStringList abertas;
        QSqlQuery& q = confere->executa(QStringLiteral(
            "select m.numero_mesa, m.valor,"
            " (select count(*) from mesas_itens i where i.id_mesa = m.id),"
            " (select coalesce(sum(i.preco_total), 0) from mesas_itens i where i.id_mesa = m.id and i.cancelado = 'N')"
            " from mesas_abertas m where m.status = 0 order by m.id"));
        while (q.next()) {
            abertas << q.value(0).toString();
            QVERIFY2(q.value(2).toInt() > 0, "uma comanda sem itens ficou aberta");
            QCOMPARE(q.value(1).toDouble(), q.value(3).toDouble());
        }
        q.finish();
        QVERIFY(!abertas.isEmpty());
        QStringList vistas;
        for (int i = 0; i < std::min<int>(42, abertas.size()); ++i) {
            vistas << quadro.Mesa[i]->text();
            QCOMPARE(quadro.Mesa[i]->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
        }
        QCOMPARE(vistas, abertas.mid(0, 42));
        for (int i = abertas.size(); i < 42; ++i)
            QCOMPARE(quadro.Mesa[i]->text(), QStringLiteral("FECHADA"));
        QCOMPARE(quadro.painel(0), QStringLiteral("Selecionada a mesa número: ") + abertas.first());
        // The only box a waiter may meet here: a tab settled between a refresh and the touch.
        for (const QString& texto : caixas.textos())
            QCOMPARE(texto, QStringLiteral("Número da mesa não encontrado no cadastro!"));

        quadro.close();
        DmMesas = nullptr;
        gConexaoDados = gConexaoRetaguarda = nullptr;
    }
};

int main(int argc, char** argv)
{
    apoio::telaDeTablet();
    QApplication app(argc, argv);
    TestQuadroServidor teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "test_quadro_servidor.moc"
