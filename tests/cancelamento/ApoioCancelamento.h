#pragma once
// What the cancellation and transfer tests share: the board over a fresh copy of the demo
// installation with the commands plugged in, the modal dialog driven while the board waits
// in it, keys sent where the focus is, and a switch that makes the database refuse writes.
#include "ApoioMesas.h"
#include "Ambiente.h"
#include "DadosMesas.h"
#include "Dialogos.h"
#include "DialogosQuadro.h"
#include "Globais.h"
#include "TFrmMovMesas.h"
#include "TransferenciaItem.h"
#include "uLibrary.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace apoio {

inline std::unique_ptr<TFrmMovMesas> criaQuadro(const QString& leiaute)
{
    if (leiaute == QLatin1String("tablet"))
        return std::make_unique<TFrmMovMesasTB>();
    if (leiaute == QLatin1String("tablet86"))
        return std::make_unique<TFrmMovMesasTB86>();
    return std::make_unique<TFrmMovMesas>();
}

// Shows a window; true once it has taken the keyboard (the program's doing, not the test's).
inline bool mostraAtiva(QWidget& janela)
{
    janela.show();
    if (!QTest::qWaitForWindowExposed(&janela))
        return false;
    return QTest::qWaitForWindowActive(&janela);
}

// A key where the focus is, as the keyboard would deliver it.
inline void tecla(int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    QWidget* foco = QApplication::focusWidget();
    QVERIFY2(foco, "nenhum controle com o foco");
    QTest::keyClick(foco, Qt::Key(tecla), mod);
}

// Runs `abre` (a board command that shows a dialog of type T modally) and, once that dialog
// is up, `passo` on it; closes the dialog afterwards if `passo` left it open. False when no
// such dialog appeared, when it did not take the keyboard, or when the window that opened it
// did not get the keyboard back once it closed (nothing here activates a window).
template <class T>
bool dentroDoDialogo(const std::function<void()>& abre, const std::function<void(T&)>& passo)
{
    bool rodou = false;
    bool ativo = false;
    QTimer espera;
    espera.setInterval(5);
    QObject::connect(&espera, &QTimer::timeout, [&] {
        auto* janela = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!janela || !janela->isVisible())
            return;
        espera.stop();
        rodou = true;
        ativo = QTest::qWaitFor([janela] {
            return QApplication::activeWindow() == janela && QApplication::focusWidget()
                && QApplication::focusWidget()->window() == janela;
        });
        if (ativo)
            passo(*janela);
        if (janela->isVisible())
            janela->reject();
    });
    QWidget* dono = QApplication::activeWindow();
    espera.start();
    abre();
    espera.stop();
    if (rodou && !ativo) {
        QTest::qFail("o diálogo não recebeu o teclado", __FILE__, __LINE__);
        return false;
    }
    if (dono && dono->isVisible()
        && !QTest::qWaitFor([dono] { return QApplication::activeWindow() == dono; })) {
        QTest::qFail("a janela que abriu o diálogo não recebeu o teclado de volta", __FILE__, __LINE__);
        return false;
    }
    return rodou;
}

// Picks `numero` in the transfer list with keys: Home, then the number typed (the list
// searches as it is typed). True when the list then shows that number.
inline bool escolheDestino(TFrmMovMesas& q, const QString& numero)
{
    // A new search, not a continuation of the digits typed for the last transfer: what a
    // pause longer than the keyboard interval does, without waiting it out.
    q.ComboMesas->view()->keyboardSearch(QString());
    QTest::keyClick(q.ComboMesas, Qt::Key_Home);
    QTest::keyClicks(q.ComboMesas, numero);
    return q.ComboMesas->currentText().startsWith(numero + QStringLiteral("  -"));
}

// Makes the database refuse updates of `tabela` while the switch is on. The switch is a
// generator, so it can be turned from any connection without touching the metadata again.
class Recusa {
public:
    Recusa(ConexaoBD& c, const QString& tabela) : m_c(c)
    {
        const QString nome = tabela.left(20);
        m_gerador = QStringLiteral("G_RECUSA_") + nome;
        c.executaDireto(QStringLiteral("create exception E_RECUSA_%1 'gravação recusada pelo teste'").arg(nome));
        c.executaDireto(QStringLiteral("create generator %1").arg(m_gerador));
        c.executaDireto(QStringLiteral("create trigger T_RECUSA_%1 for %2 before update as begin "
                                       "if (gen_id(%3, 0) = 1) then exception E_RECUSA_%1; end")
                            .arg(nome, tabela, m_gerador));
    }
    void liga(bool sim)
    {
        m_c.executaDireto(QStringLiteral("set generator %1 to %2").arg(m_gerador).arg(sim ? 1 : 0));
    }

private:
    ConexaoBD& m_c;
    QString m_gerador;
};

} // namespace apoio

// Fixture: the three connections of a station plus one for "another station", the tab data
// sets, scripted message boxes and the commands plugged into the board.
class BaseCancelamento : public QObject {
protected:
    QTemporaryDir m_pasta;
    std::unique_ptr<ConexaoBD> m_dados, m_ret, m_outra;
    std::unique_ptr<QObject> m_dono;
    std::unique_ptr<DadosMesas> m_dm;
    std::unique_ptr<DialogosRoteirizados> m_caixas;
    QVector<apoio::Produto> m_prod;

    // An item of product `i` of the demo catalogue at the given price.
    apoio::Item item(int i, double preco, double quant = 1, const QString& cancelado = QStringLiteral("N"))
    {
        return {m_prod[i].id, quant, preco, cancelado, m_prod[i].descricao};
    }
    // A column of an item as the database holds it (CHAR columns come back padded).
    QVariant campoItem(int idItem, const QString& campo)
    {
        const QVariant v = m_outra->valor(QStringLiteral("select %1 from mesas_itens where id = :p").arg(campo), {{QStringLiteral("p"), idItem}});
        return v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v;
    }
    // IDs of the items of a tab, in the order they were registered.
    QList<int> itensDe(int idMesaAberta)
    {
        QList<int> ids;
        QSqlQuery& q = m_outra->executa(QStringLiteral("select id from mesas_itens where id_mesa = :p order by id"),
                                        {{QStringLiteral("p"), idMesaAberta}});
        while (q.next())
            ids << q.value(0).toInt();
        q.finish();
        return ids;
    }

    void preparaEstacao()
    {
        DefinePastaPrograma(m_pasta.path());
        DefinePastaLogDatado(m_pasta.filePath(QStringLiteral("log")));
        const QString arquivo = BancoTeste::copiaDemo(m_pasta.path());
        m_dados = BancoTeste::conecta(arquivo);
        m_ret = BancoTeste::conecta(arquivo);
        m_outra = BancoTeste::conecta(arquivo);
        gConexaoDados = m_dados.get();
        gConexaoRetaguarda = m_ret.get();
        m_dono = std::make_unique<QObject>();
        m_dm = std::make_unique<DadosMesas>(m_dados.get(), m_ret.get(), m_dono.get());
        m_dm->AplicaFormatos(QStringLiteral("###,###,###,##0.00"));
        DmMesas = m_dm.get();
        m_caixas = std::make_unique<DialogosRoteirizados>();
        m_prod = apoio::produtos(*m_outra);
        DialogosDoQuadro() = {};
        InstalaDialogosCancelamentoTransferencia();
    }
    void encerraEstacao()
    {
        DialogosDoQuadro() = {};
        m_caixas.reset();
        m_dm.reset();
        m_dono.reset();
        gConexaoDados = gConexaoRetaguarda = nullptr;
        m_outra.reset();
        m_ret.reset();
        m_dados.reset();
        DefinePastaLogDatado(QString());
    }
};
