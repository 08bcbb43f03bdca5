#pragma once
// Item registration ("Registro de Itens"): choose a tab by its number, enter a product by
// code, bar code, scale label or search, a quantity typed or read from the scale, confirm.
// The first item on a number without an open tab opens one (asking for the seller when the
// station says so); every confirmation writes the tab's new total and the item.
//
// Two layouts share this implementation: TFrmAbreRegistra fills the screen (desktop board and
// first tablet board), TFrmAbreRegistra86 is 800 by 600 with smaller fonts (second tablet).
//
// States: no tab (ID_MESA 0, sIDMesa 0, number open) -> new tab (a number without an open
// tab: ID_MESA set) -> open tab (sIDMesa set, number locked). "Cancelar" and Esc go back to no
// tab; a confirmation stays in open tab and clears only the product.
#include "FrmPadrao.h"

#include <QString>

class ModeloDados;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

class TFrmAbreRegistra : public TFrmPadrao {
    Q_OBJECT
public:
    explicit TFrmAbreRegistra(QWidget* parent = nullptr);
    ~TFrmAbreRegistra() override;

    // MESAS_ABERTAS.ID of the chosen number's open tab; 0 while none is known.
    int sIDMesa = 0;
    // Ask for the seller when a tab is opened (ConfigCx.ini, CONTROLE_SEQUENCIAL/SELECIONAVENDEDOR).
    bool bSelecionaVendedor = false;

    // The entry being typed; never written anywhere itself.
    struct Entrada {
        int ID_MESA = 0;        // MESAS.ID of the chosen number
        int ID_PRODUTO = 0;
        double QUANT = 0.0;
        double PRECO = 0.0;     // unit price
    };
    const Entrada& CdsAuxiliar() const { return m_entrada; }

    // ---- what the user sees -----------------------------------------------------------------
    QLineEdit* EdtComanda = nullptr;       // "Comandas": the tab number
    QCheckBox* ChZeroEsquerda = nullptr;   // "Desconsiderar zero a esquera"
    QLineEdit* EdtMesa = nullptr;          // the number's description, read only
    QLineEdit* EdtCodPro = nullptr;        // "Produto": code or bar code
    QToolButton* SpbProdutos = nullptr;    // "...": the product search
    QLineEdit* EdtProduto = nullptr;       // the product's description, disabled
    QLineEdit* DbQuant = nullptr;          // "Quantidade"; F11 reads the scale
    QToolButton* BitBtn2 = nullptr;        // restarts the on-screen keyboard
    QPushButton* BtnConfirmar = nullptr;
    QPushButton* BtnCancelar = nullptr;
    QPushButton* BitBtn1 = nullptr;        // "Fechar"
    QGroupBox* GrpItens = nullptr;         // " Itens da Comanda "
    QTableView* DBGrid1 = nullptr;         // items of the chosen tab
    QLabel* LbValor = nullptr;             // the tab's total, large and red

    // ---- operations ---------------------------------------------------------------------------
    void FormShow();
    void EdtComandaExit();
    void EdtCodProKeyPress();        // Enter in the code
    void SpbProdutosClick();
    void DbQuantKeyDown();           // F11 in the quantity
    void BtnConfirmarClick();
    void BtnCancelarClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void LimpaCampos(bool comMesa);
    void CarregaMesaAberta();

protected:
    enum class Leiaute { Tela, Fixo86 };
    TFrmAbreRegistra(Leiaute leiaute, QWidget* parent);

    bool teclaPressionada(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;
    void fechaDataSets() override;

private:
    void montaInterface();
    void ligaDados();
    void esc();
    // Copies the product current in the product module into the entry.
    void copiaProduto(bool pesado, double valorEtiqueta);
    void copiaProdutoProtegido(bool pesado, double valorEtiqueta);
    void defineQuantidade(double q);
    void quantidadeDigitada(const QString& texto);
    void mostraTotal(double total);
    void focaCodigo();
    int escolheVendedor();

    Leiaute m_leiaute;
    Entrada m_entrada;
    QString m_numeroMesa;          // NUMERO_MESA of the chosen number
    ModeloDados* m_modeloItens = nullptr;
    bool m_saindoDoNumero = false;
};

class TFrmAbreRegistra86 : public TFrmAbreRegistra {
    Q_OBJECT
public:
    explicit TFrmAbreRegistra86(QWidget* parent = nullptr);
};

// Plugs the registration dialog into the tab board's "Registrar Movimento" (call once at start).
void InstalaDialogoRegistro();
