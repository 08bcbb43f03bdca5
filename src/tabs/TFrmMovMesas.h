#pragma once
// The tab board: the open tabs on 42 buttons, the items of one tab, and the commands that
// register, cancel and transfer items. Three layouts share this one implementation:
// TFrmMovMesas (desktop), TFrmMovMesasTB (tablet) and TFrmMovMesasTB86 (800 by 600 tablet).
// The board owns no data: it works on the shared tab data sets (DmMesas).
#include "FrmPadrao.h"

#include <QColor>
#include <QString>
#include <array>

class BotaoMesa;
class ModeloDados;
class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QStatusBar;
class QTableView;
class QToolButton;
class QWidget;

class TFrmMovMesas : public TFrmPadrao {
    Q_OBJECT
public:
    enum class Leiaute { Desktop, Tablet, Tablet86 };

    explicit TFrmMovMesas(QWidget* parent = nullptr);
    ~TFrmMovMesas() override;

    Leiaute leiaute() const { return m_leiaute; }

    // ---- what the user sees ---------------------------------------------------------------
    static constexpr int QuantidadeBotoes = 42;
    std::array<BotaoMesa*, QuantidadeBotoes> Mesa{};   // Mesa[0] is "Mesa1", row by row from the top left
    QStatusBar* StatusBar1 = nullptr;
    QString painel(int i) const;                        // status panel text (0 or 1)
    QTableView* DBGrid2 = nullptr;                       // items of the open-tab list's current row
    QGroupBox* GrpItens = nullptr;                       // " Itens da Comanda " (desktop only)
    QFrame* PnMesas = nullptr;                           // transfer panel, hidden until "Tranferir Item"
    QComboBox* ComboMesas = nullptr;                     // transfer list over the register of tab numbers
    std::array<QToolButton*, 5> BarraFerramentas{};     // left to right in command order
    QMenu* PopupMenu1 = nullptr;
    QAction* Registrarnovasequenciadecomandas1 = nullptr;

    QAction* ActAbreMesa = nullptr;
    QAction* ActCancelaItem = nullptr;
    QAction* ActTransfereItem = nullptr;
    QAction* ActAtualizaMesas = nullptr;
    QAction* ActEncerrar = nullptr;

    // ---- the remembered choice: set only by a tab button ------------------------------------
    QString sMesaSelecionada;
    int sIDMesa = 0;

    // ---- operations -------------------------------------------------------------------------
    void FormShow();
    void SelecionaMesa(const QString& numero);
    void PintaBotoesMesa(const QColor& cor, int primeiro);
    void ExibeComandasAbertas();
    void AtualizaValoresMesas();

    void ActAbreMesaExecute();
    void ActCancelaItemExecute();
    void ActTransfereItemExecute();
    void ActAtualizaMesasExecute();
    void ActEncerrarExecute();
    void Registrarnovasequenciadecomandas1Click();

    // The tab number the registration dialog starts from: the remembered choice on the
    // desktop, nothing on the tablets.
    QString numeroParaRegistro() const;
    // Hides the transfer panel (Esc, a finished or declined transfer).
    void escondePainelTransferencia();

    static const QColor CorAberta;    // red caption: an open tab's number
    static const QColor CorFechada;   // green "FECHADA"

protected:
    TFrmMovMesas(Leiaute leiaute, QWidget* parent);

    bool teclaPressionada(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void contextMenuEvent(QContextMenuEvent* evento) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void montaInterface();
    QWidget* montaBarra();
    QWidget* montaPainelBotoes();
    void montaGradeItens();
    void montaPainelTransferencia(QWidget* sobre);
    void criaAcoes();
    void ligaDados();
    void posicionaBotoes();
    void posicionaPainelTransferencia();
    void defineTextoPainel(int i, const QString& texto);
    void exibePopup(const QPoint& global);

    Leiaute m_leiaute;
    QWidget* m_painelBotoes = nullptr;
    QWidget* m_sobreposto = nullptr;      // what the transfer panel covers
    QLabel* m_paineis[2] = {};
    ModeloDados* m_modeloItens = nullptr;
    ModeloDados* m_modeloMesas = nullptr;
};

class TFrmMovMesasTB : public TFrmMovMesas {
    Q_OBJECT
public:
    explicit TFrmMovMesasTB(QWidget* parent = nullptr);
};

class TFrmMovMesasTB86 : public TFrmMovMesas {
    Q_OBJECT
public:
    explicit TFrmMovMesasTB86(QWidget* parent = nullptr);
};
