// Two stations on the Firebird server: this one moves items between tabs on the board while
// another registers items on the same tabs. Nothing may be lost and, after the next refresh,
// every open tab's total is its live items' sum. Needs the test server (CM_FB_SERVIDOR,
// ISC_USER, ISC_PASSWORD).
#include "ApoioCancelamento.h"
#include "BotaoMesa.h"
#include "ServicosTeste.h"

#include <QTableView>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

// The numbers both stations work on (none that the list's type-ahead cannot reach: no "1",
// no repeated digit).
const QStringList kNumeros{"41", "42", "43", "45", "46", "47", "48", "49"};

// The other station registers items as a registration does: in one transaction, the number's
// register row locked, its open tab found or opened, the tab's total raised (only while it is
// still open) and the item added. A write that meets the board's is tried again.
struct OutraEstacao {
    QString banco;
    int produto = 0;
    std::atomic<bool> parar{false};
    std::atomic<int> registrados{0};
    int conflitos = 0;
    QString erro;

    void roda()
    {
        try {
            auto c = BancoTeste::conecta(banco);
            int k = 0;
            while (!parar && registrados < 20000) {
                const QString numero = kNumeros[k % kNumeros.size()];
                const double preco = 1.0 + (k % 7) * 0.25;
                bool feito = false;
                for (int tentativa = 0; tentativa < 20 && !feito; ++tentativa) {
                    try {
                        c->iniciaTransacao();
                        registra(*c, numero, preco, k);
                        c->confirmaTransacao();
                        feito = true;
                    } catch (const ErroBanco&) {
                        c->desfazTransacao();
                        ++conflitos;
                    }
                }
                if (!feito)
                    throw ErroBanco(QStringLiteral("a outra estação não conseguiu registrar o item %1").arg(k));
                ++registrados;
                ++k;
                std::this_thread::sleep_for(std::chrono::milliseconds(15));
            }
        } catch (const std::exception& e) {
            erro = QString::fromStdString(e.what());
        }
    }

    void registra(ConexaoBD& c, const QString& numero, double preco, int k)
    {
        const int idMesa = c.valor(QStringLiteral("select id from mesas where numero_mesa = :n with lock"),
                                   {{QStringLiteral("n"), numero}}).toInt();
        int idAberta = c.valor(QStringLiteral("select first 1 id from mesas_abertas where status = 0 and id_mesa = :m order by id"),
                               {{QStringLiteral("m"), idMesa}}).toInt();
        if (idAberta == 0) {
            idAberta = c.valor(QStringLiteral("select gen_id(mesas_abertas_id, 1) from rdb$database")).toInt();
            c.executa(QStringLiteral("insert into mesas_abertas (id, id_mesa, data, hora, valor, status, numero_mesa, id_vendedor) "
                                     "values (:id, :m, current_date, cast('1899-12-30 12:00' as timestamp), 0, 0, :n, 0)"),
                      {{QStringLiteral("id"), idAberta}, {QStringLiteral("m"), idMesa}, {QStringLiteral("n"), numero}});
        }
        QSqlQuery& q = c.executa(QStringLiteral("update mesas_abertas set valor = valor + :v where id = :id and status = 0"),
                                 {{QStringLiteral("v"), preco}, {QStringLiteral("id"), idAberta}});
        const int afetadas = q.numRowsAffected();
        q.finish();
        if (afetadas != 1)
            throw ErroBanco(QStringLiteral("a comanda deixou de estar aberta"));
        c.executa(QStringLiteral("insert into mesas_itens (id, id_mesa, id_produto, quant, preco_unit, preco_total, cancelado, descricao) "
                                 "values (gen_id(mesas_itens_id, 1), :t, :p, 1, :v, :v, 'N', :d)"),
                  {{QStringLiteral("t"), idAberta}, {QStringLiteral("p"), produto}, {QStringLiteral("v"), preco},
                   {QStringLiteral("d"), QStringLiteral("OUTRA %1").arg(k)}});
    }
};

} // namespace

class TestTransferenciaServidor : public QObject {
    Q_OBJECT

private slots:
    void registroDuranteTransferencias()
    {
        CM_EXIGE_FIREBIRD();

        // The server reads the file as its own user: the folder must be open to it.
        QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/cm-transf-XXXXXX"));
        DefinePastaPrograma(pasta.path());
        DefinePastaLogDatado(pasta.filePath(QStringLiteral("log")));
        const QString banco = BancoTeste::noServidor(BancoTeste::copiaDemo(pasta.path()));

        auto dados = BancoTeste::conecta(banco);
        auto ret = BancoTeste::conecta(banco);
        auto confere = BancoTeste::conecta(banco);
        gConexaoDados = dados.get();
        gConexaoRetaguarda = ret.get();
        QObject dono;
        DadosMesas dm(dados.get(), ret.get(), &dono);
        dm.AplicaFormatos(QStringLiteral("###,###,###,##0.00"));
        DmMesas = &dm;
        DialogosRoteirizados caixas;
        DialogosDoQuadro() = {};
        InstalaDialogosCancelamentoTransferencia();

        const auto prod = apoio::produtos(*confere, 3);
        for (const QString& n : kNumeros)
            apoio::abreMesa(*confere, n, {{prod[0].id, 1, 2.0, QStringLiteral("N"), QStringLiteral("INICIAL ") + n},
                                          {prod[1].id, 1, 3.0, QStringLiteral("N"), QStringLiteral("SEGUNDO ") + n}},
                            5.0);
        const int iniciais = confere->valor(QStringLiteral("select count(*) from mesas_itens")).toInt();

        TFrmMovMesas quadro;
        QVERIFY(apoio::mostraAtiva(quadro));

        OutraEstacao outra;
        outra.banco = banco;
        outra.produto = prod[2].id;
        std::thread estacao([&] { outra.roda(); });

        // Thirty attempts, and more until ten transfers were confirmed with the other station
        // registering items during at least three of them (between the board's refresh and
        // the confirmation).
        int transferencias = 0, disputadas = 0;
        QString falha;
        try {
            for (int i = 0; i < 600 && outra.erro.isEmpty() && (i < 30 || transferencias < 10 || disputadas < 3); ++i) {
                const int registradosAntes = outra.registrados;
                QTest::keyClick(&quadro, Qt::Key_A);
                int abertas = 0;
                while (abertas < TFrmMovMesas::QuantidadeBotoes && quadro.Mesa[abertas]->text() != QLatin1String("FECHADA"))
                    ++abertas;
                if (abertas < 2)
                    continue;
                const QString destino = quadro.Mesa[(i + 1) % abertas]->text();
                QTest::mouseClick(quadro.Mesa[i % abertas], Qt::LeftButton);
                if (quadro.DBGrid2->model()->rowCount() == 0)
                    continue;
                const int linha = i % quadro.DBGrid2->model()->rowCount();
                QTest::mouseClick(quadro.DBGrid2->viewport(), Qt::LeftButton, {},
                                  quadro.DBGrid2->visualRect(quadro.DBGrid2->model()->index(linha, 1)).center());
                QTest::keyClick(&quadro, Qt::Key_T);
                if (!apoio::escolheDestino(quadro, destino)) {
                    falha = QStringLiteral("o número %1 não pôde ser escolhido na lista").arg(destino);
                    break;
                }
                const size_t antes = caixas.registros().size();
                apoio::tecla(Qt::Key_Return);
                if (caixas.registros().size() > antes
                    && caixas.registros()[antes].texto == QLatin1String("Confirma a transferencia do item selecinado?")) {
                    ++transferencias;
                    if (outra.registrados != registradosAntes)
                        ++disputadas;
                }
                if (quadro.PnMesas->isVisible())
                    QTest::keyClick(quadro.ComboMesas, Qt::Key_Escape);
            }
        } catch (const std::exception& e) {
            falha = QString::fromStdString(e.what());
        }
        outra.parar = true;
        estacao.join();
        QVERIFY2(falha.isEmpty(), qPrintable(falha));
        QVERIFY2(outra.erro.isEmpty(), qPrintable(outra.erro));
        QVERIFY2(transferencias >= 10 && disputadas >= 3,
                 qPrintable(QStringLiteral("%1 transferências, %2 delas com registros da outra estação no meio")
                                .arg(transferencias)
                                .arg(disputadas)));

        // The only boxes a waiter may meet here: confirmations, and a tab that closed (emptied
        // by a transfer) between a refresh and the touch.
        QStringList outras;
        for (const auto& r : caixas.registros())
            if (r.texto != QLatin1String("Confirma a transferencia do item selecinado?")
                && r.texto != QLatin1String("Número da mesa não encontrado no cadastro!")
                && r.texto != QLatin1String("A mesa selecionada não esta aberta ou esta cancelada!!!")
                && r.texto != QLatin1String("Selecione uma mesa diferente!!!"))
                outras << r.texto;
        QVERIFY2(outras.isEmpty(), qPrintable(outras.join(QStringLiteral(" | "))));

        // Nothing lost: every item is still there, on a tab that is open.
        QTest::keyClick(&quadro, Qt::Key_A);
        QCOMPARE(confere->valor(QStringLiteral("select count(*) from mesas_itens")).toInt(), iniciais + int(outra.registrados));
        QCOMPARE(confere->valor(QStringLiteral("select count(*) from mesas_itens where descricao starting with 'OUTRA '")).toInt(),
                 int(outra.registrados));
        QCOMPARE(confere->valor(QStringLiteral("select count(*) from mesas_itens i join mesas_abertas m on m.id = i.id_mesa "
                                               "where m.status <> 0")).toInt(),
                 0);
        QCOMPARE(confere->valor(QStringLiteral("select count(*) from (select id_mesa from mesas_abertas where status = 0 "
                                               "group by id_mesa having count(*) > 1)")).toInt(),
                 0);

        // Totals right after the refresh, and the board shows the open tabs.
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
        QStringList vistas;
        for (int i = 0; i < abertas.size(); ++i)
            vistas << quadro.Mesa[i]->text();
        QCOMPARE(vistas, abertas);

        quadro.close();
        DialogosDoQuadro() = {};
        DmMesas = nullptr;
        gConexaoDados = gConexaoRetaguarda = nullptr;
        DefinePastaLogDatado(QString());
    }
};

int main(int argc, char** argv)
{
    apoio::telaDeTablet();
    QApplication app(argc, argv);
    TestTransferenciaServidor teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "test_transferencia_servidor.moc"
