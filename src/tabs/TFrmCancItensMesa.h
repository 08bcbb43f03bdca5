#pragma once
// Cancelling items of a tab: the item stays on the tab, marked CANCELADO 'S', drawn in red,
// and leaves the tab's total. Works on the shared tab data sets the board borrows (DmMesas).
#include "FrmPadrao.h"

class ModeloDados;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TFrmMovMesas;

class TFrmCancItensMesa : public TFrmPadrao {
    Q_OBJECT
public:
    explicit TFrmCancItensMesa(QWidget* parent = nullptr);
    ~TFrmCancItensMesa() override;

    QLineEdit* EdtComanda = nullptr;
    QLabel* LbValor = nullptr;          // live total of the tab looked up
    QTableView* DBGrid2 = nullptr;      // items of the tab (CdsMesasItens)
    QPushButton* BtnCancelar = nullptr;
    QPushButton* BtnFechar = nullptr;

    void FormShow();
    // Looks the typed number up in the register and lists the items of its open tab; false
    // when the number is not registered (the waiter was told, the focus is back on it).
    bool EdtComandaExit();
    void MostraTotalMesa();
    // Cancels the current item after a confirmation.
    void CancelaItem();
    void BtnFecharClick();

protected:
    bool teclaPressionada(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void done(int resultado) override;

private:
    void montaInterface();
    void ligaDados();
    // Stores VALOR of the tab `idMesaAberta` from the tab-total statement; false when the
    // database refused it.
    // The items of `idMesaAberta` again from the database, with the item `idItem` current.
    void recarregaItens(int idMesaAberta, int idItem);

    ModeloDados* m_modelo = nullptr;
    bool m_fechando = false;
    bool m_consultouNoEnter = false;   // Enter ran the lookup: moving on is no second one
};

// "Cancelar Item" of the board, once the board has put its open-tab list on the first row:
// the dialog for the board's remembered tab number, shown modally and destroyed on every
// way out.
void AbreCancelamentoItens(TFrmMovMesas& quadro);
