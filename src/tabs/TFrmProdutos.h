#pragma once
// Product search ("Consultar Produtos"): lists products by code, description or reference,
// filtered by activity, sale-enabled groups and product type, with price, stock and tax codes;
// sorts by any column title; hands the chosen product's ID back to whoever opened it.
//
// Opening it from a dialog:
//     const int id = TFrmProdutos::Consulta(this);   // 0: nothing was chosen
// or, holding the window:
//     TFrmProdutos janela(this);
//     janela.sIDProd = 0;
//     janela.exec();
//     ... janela.sIDProd ...
//
// The result list is the window's own data set (CdsConsulta), read with one statement over
// PRODUTOS, ESTOQUE, GRUPO and PRODUTOS_CLASSIFICACAO in which everything the user typed or
// chose is a parameter. The group list borrows CdsGrupo of the product module (DmProduto).
#include "ConsultaProdutos.h"
#include "FrmPadrao.h"

#include <QGroupBox>
#include <QString>
#include <functional>
#include <memory>

class ConjuntoDados;
class ModeloDados;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;
class TecladoTela;

// A titled box of exclusive options laid out in columns, read by the index of the chosen one.
class GrupoOpcoes : public QGroupBox {
    Q_OBJECT
public:
    GrupoOpcoes(const QString& titulo, const QStringList& itens, int colunas, QWidget* parent = nullptr);
    int indice() const;
    void defineIndice(int i);
    QRadioButton* opcao(int i) const;
    int quantidade() const;

private:
    QButtonGroup* m_grupo;
};

class TFrmProdutos : public TFrmPadrao {
    Q_OBJECT
public:
    explicit TFrmProdutos(QWidget* parent = nullptr);
    ~TFrmProdutos() override;

    // Shows the search modally over `dono` and destroys it; the chosen product's ID, 0 for none.
    static int Consulta(QWidget* dono = nullptr);

    // Result: PRODUTOS.ID of the chosen product; 0 means nothing was chosen.
    int sIDProd = 0;
    // Field last sorted ascending; empty when the next title click sorts ascending.
    QString vOldOrder;

    // A title click sorts on the server (the statement again, with ORDER BY); cleared, the
    // rows already read are sorted in memory (the benchmark compares the two).
    bool ordenaNoServidor = true;
    // Rows the result list reads at a time (0: all of them at once).
    static constexpr int LoteConsulta = 200;

    enum TipoConsulta { PorCodigo = 0, PorDescricao = 1, PorReferencia = 2 };
    enum TipoProduto { Normal = 0, Composto = 1, Ambos = 2 };

    // ---- what the user sees -----------------------------------------------------------------
    GrupoOpcoes* RadioTipo = nullptr;        // " Tipo de Consulta ": 0 - Código, 1 - Descrição, 2 - Referência
    GrupoOpcoes* RadioTipoProd = nullptr;    // " Tipo de Produto ": 0 - Normal, 1 - Composto, 2 - Ambos
    QCheckBox* ChAtivos = nullptr;           // "Apenas Ativos": ticked, active only; cleared, inactive only
    QCheckBox* ChAtivoVenda = nullptr;       // "Apenas Ativos para venda": groups open for sale only
    QComboBox* ComboGrupo = nullptr;         // the groups, by description; informative, it filters nothing
    QLineEdit* Edtlocalizar = nullptr;       // the search text
    QToolButton* SpbTeclado = nullptr;       // shows or hides the on-screen keyboard
    TecladoTela* TouchKeyboard1 = nullptr;   // hidden at start
    QTableView* GridProdutos = nullptr;      // the result list, read only
    QPushButton* BtnLocalizar = nullptr;
    QPushButton* BtnSelecionar = nullptr;
    QPushButton* BtnEncerrar = nullptr;

    QAction* ActLocalizar = nullptr;         // "F2 - Localizar"
    QAction* ActSelecionar = nullptr;        // "Selecionar"
    QAction* ActEncerrar = nullptr;          // "F10 - Encerrar"

    ConjuntoDados* CdsConsulta = nullptr;    // the result list (closed until the first search)
    ModeloDados* DataProdutos = nullptr;     // grid model over CdsConsulta
    ModeloDados* DataGrupo = nullptr;        // combo model over DmProduto->CdsGrupo

    // ---- operations: these throw; the window's commands report what they throw ---------------
    void FormShow();
    // Builds the statement from the options and the text and opens the result list. A code
    // search whose text is not a whole number throws and leaves the list closed.
    void ActLocalizarExecute();
    // Takes the current row's ID (0 on an empty list) and closes; throws when no search has run.
    void ActSelecionarExecute();
    void ActEncerrarExecute();
    void GridProdutosTitleClick(int coluna);
    void SpbTecladoClick();

protected:
    bool teclaPressionada(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void fechaDataSets() override;

private:
    void montaInterface();
    QWidget* montaOpcoes();
    QWidget* montaLocalizar();
    void montaGrade();
    QWidget* montaBotoes();
    void criaAcoes();
    void ligaGrupos();
    void preencheTela();
    // Opens the result list with the last search's statement in the current order.
    void abreConsulta();
    // The grid's current row follows the data set's cursor after a search or a sort.
    void sincronizaGrade();
    // Runs a command; what it throws goes to the program's error handler, and the window stays.
    void protegido(const std::function<void()>& comando);

    std::unique_ptr<FiltroProdutos> m_filtro;   // the last search, without its order
    QString m_ordem;                            // field the server sorts by; empty: none
    bool m_decrescente = false;
};
