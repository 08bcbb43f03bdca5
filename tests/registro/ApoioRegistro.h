#pragma once
// What the registration tests share: the demo installation opened as a station opens it
// (tab data sets, product module, station object), the dialog shown and typed into through
// whatever has the focus, and reads of what the database holds afterwards.
#include "ApoioMesas.h"
#include "Ambiente.h"
#include "DadosMesas.h"
#include "Dialogos.h"
#include "Globais.h"
#include "TDmProduto.h"
#include "TFrmAbreRegistra.h"
#include "TFuncoesPAF.h"
#include "uLibrary.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace registro {

struct Estacao {
    QTemporaryDir pasta;
    std::unique_ptr<ConexaoBD> dados, ret, outra;
    std::unique_ptr<QObject> dono;
    std::unique_ptr<DadosMesas> mesas;
    std::unique_ptr<TDmProduto> produtos;
    std::unique_ptr<DialogosRoteirizados> caixas;
    TFuncoesPAF* paf = nullptr;

    // A fresh copy of the demo installation; `arquivo` given: that database instead.
    void abre(const QString& arquivo = {})
    {
        DefinePastaPrograma(pasta.path());
        DefinePastaLogDatado(pasta.filePath(QStringLiteral("log")));
        const QString banco = arquivo.isEmpty() ? BancoTeste::copiaDemo(pasta.path()) : arquivo;
        dados = BancoTeste::conecta(banco);
        ret = BancoTeste::conecta(banco);
        outra = BancoTeste::conecta(banco);
        gConexaoDados = dados.get();
        gConexaoRetaguarda = ret.get();
        IDEmpresaAtual = 1;
        paf = TFuncoesPAF::CrieInstancia();
        paf->gDigito = QStringLiteral("2");
        paf->gNumDigito = 5;
        paf->gModeloBal = 0;
        dono = std::make_unique<QObject>();
        mesas = std::make_unique<DadosMesas>(dados.get(), ret.get(), dono.get());
        mesas->AplicaFormatos(QStringLiteral("###,###,###,##0.00"));
        DmMesas = mesas.get();
        produtos = std::make_unique<TDmProduto>();
        caixas = std::make_unique<DialogosRoteirizados>();
    }
    void fecha()
    {
        caixas.reset();
        produtos.reset();
        DmMesas = nullptr;
        mesas.reset();
        dono.reset();
        TFuncoesPAF::DestruaInstancia();
        gConexaoDados = gConexaoRetaguarda = nullptr;
        outra.reset();
        ret.reset();
        dados.reset();
    }

    // ---- the database, read on a connection of its own ----------------------------------------
    struct Comanda {
        int id = 0;
        double valor = 0;
        int status = -1;
        int vendedor = -1;
        int idMesa = 0;
    };
    QList<Comanda> comandas(const QString& numero)
    {
        QList<Comanda> r;
        QSqlQuery& q = outra->executa(QStringLiteral("select id, valor, status, id_vendedor, id_mesa from mesas_abertas "
                                                     "where numero_mesa = :pN order by id"),
                                      {{QStringLiteral("pN"), numero}});
        while (q.next())
            r.push_back({q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt()});
        q.finish();
        return r;
    }
    struct ItemGravado {
        int produto = 0;
        QString descricao;
        double quant = 0, unit = 0, total = 0;
        QString cancelado;
    };
    QList<ItemGravado> itens(int idMesaAberta)
    {
        QList<ItemGravado> r;
        QSqlQuery& q = outra->executa(QStringLiteral("select id_produto, descricao, quant, preco_unit, preco_total, cancelado "
                                                     "from mesas_itens where id_mesa = :pID order by id"),
                                      {{QStringLiteral("pID"), idMesaAberta}});
        while (q.next())
            r.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble(),
                         q.value(4).toDouble(), q.value(5).toString().trimmed()});
        q.finish();
        return r;
    }
    int contaLinhas(const QString& tabela) { return outra->valor(QStringLiteral("select count(*) from ") + tabela).toInt(); }
    double preco(int produto)
    {
        return outra->valor(QStringLiteral("select preco_venda from produtos where id = :p"), {{QStringLiteral("p"), produto}}).toDouble();
    }
    QString descricao(int produto)
    {
        return outra->valor(QStringLiteral("select descricao from produtos where id = :p"), {{QStringLiteral("p"), produto}}).toString();
    }
    void definePreco(int produto, double preco)
    {
        outra->executa(QStringLiteral("update produtos set preco_venda = :v where id = :p"),
                       {{QStringLiteral("v"), preco}, {QStringLiteral("p"), produto}});
    }
};

// ---- the dialog, typed into as a waiter does ------------------------------------------------

inline QWidget* foco() { return QApplication::focusWidget(); }

// A key on whatever has the focus (as the keyboard would send it).
inline void tecla(Qt::Key k)
{
    QWidget* f = foco();
    QVERIFY2(f, "nenhum controle com o foco");
    QTest::keyClick(f, k);
}

inline void digita(const QString& texto)
{
    QWidget* f = foco();
    QVERIFY2(f, "nenhum controle com o foco");
    QTest::keyClicks(f, texto);
}

// The window has the keyboard, with the focus on one of its controls (on `controle` when
// given). The program itself takes it when shown and gets it back after a box or a child
// window closes; the offscreen platform, like a display without a window manager, does
// neither on its own.
inline void temOTeclado(QWidget& janela, QWidget* controle = nullptr)
{
    QTRY_COMPARE(QApplication::activeWindow(), &janela);
    QTRY_VERIFY(foco() && foco()->window() == &janela);
    if (controle)
        QCOMPARE(foco(), controle);
}

// Shows `dlg` as the board does (sIDMesa 0, the number put in the field) and checks that it
// takes the keyboard, on the number.
inline void mostra(TFrmAbreRegistra& dlg, const QString& numero = {})
{
    dlg.sIDMesa = 0;
    dlg.EdtComanda->setText(numero);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    temOTeclado(dlg, dlg.EdtComanda);
}

// Number, Enter; code, Enter; quantity, Enter; Enter on "Confirmar". The number is typed
// only while its field is open. The dialog must have the keyboard (after any box before).
inline void registra(TFrmAbreRegistra& dlg, const QString& numero, const QString& codigo, const QString& quant)
{
    temOTeclado(dlg);
    if (dlg.EdtComanda->isEnabled()) {
        QCOMPARE(foco(), dlg.EdtComanda);
        digita(numero);
        tecla(Qt::Key_Return);
    }
    QCOMPARE(foco(), dlg.EdtCodPro);
    digita(codigo);
    tecla(Qt::Key_Return);
    QCOMPARE(foco(), dlg.DbQuant);
    digita(quant);
    tecla(Qt::Key_Return);
    QCOMPARE(foco(), dlg.BtnConfirmar);
    tecla(Qt::Key_Return);
}

inline int linhasDaGrade(const TFrmAbreRegistra& d) { return d.DBGrid1->model() ? d.DBGrid1->model()->rowCount() : -1; }
inline QString celula(const TFrmAbreRegistra& d, int linha, int coluna)
{
    return d.DBGrid1->model()->index(linha, coluna).data().toString();
}

inline std::unique_ptr<TFrmAbreRegistra> cria(const QString& leiaute)
{
    if (leiaute == QLatin1String("800x600"))
        return std::make_unique<TFrmAbreRegistra86>();
    return std::make_unique<TFrmAbreRegistra>();
}

inline void leiautes()
{
    QTest::addColumn<QString>("leiaute");
    QTest::newRow("tela cheia") << QStringLiteral("tela");
    QTest::newRow("800x600") << QStringLiteral("800x600");
}

// Runs `acao` on the first modal window of type T that shows up while the caller waits in
// a modal loop of its own (the search, the seller window, a message box). With `dono`, it
// keeps watching (for every such window) for as long as `dono` lives.
template <class T>
void quandoAbrir(std::function<void(T*)> acao, QObject* dono = nullptr)
{
    auto* relogio = new QTimer(dono);
    relogio->setInterval(20);
    QObject::connect(relogio, &QTimer::timeout, [relogio, acao, dono] {
        T* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return;
        if (!dono) {
            relogio->stop();
            relogio->deleteLater();
        }
        QPointer<T> janela(w);
        acao(w);
        // A check that failed inside `acao` returned early: close the window anyway, or the
        // caller would wait in its modal loop for ever.
        if (janela && janela->isVisible())
            if (auto* d = qobject_cast<QDialog*>(janela.data()))
                d->done(QDialog::Rejected);
    });
    relogio->start();
}

inline QString dinheiro(double v) { return QString::number(v, 'f', 2).replace(u'.', u','); }

} // namespace registro
