#pragma once
// "Incluir Vendedor": the seller of a tab being opened, chosen from the employees. There is
// no cancel: "&Ok", Enter in the list and the close box all close it, and the current row is
// the choice (the first one when the waiter just closes it).
#include "FrmPadrao.h"

class ConjuntoDados;
class ModeloDados;
class QLabel;
class QPushButton;
class QTableView;

class TfrmIncluiVendedor : public TFrmPadrao {
    Q_OBJECT
public:
    explicit TfrmIncluiVendedor(QWidget* parent = nullptr);
    ~TfrmIncluiVendedor() override;

    // Shows it modally over `dono` and answers the chosen employee's ID (0 with an empty list).
    static int Escolhe(QWidget* dono);

    // All employees ("select * from funcionario"), owned by the window.
    ConjuntoDados* cdsFuncionario = nullptr;
    QLabel* LbCabecalho = nullptr;
    QTableView* DBGrid1 = nullptr;
    QPushButton* BtnOk = nullptr;

    // FUNCIONARIO.ID of the current row, taken as the window closed.
    int idEscolhido() const { return m_idEscolhido; }

    void FormShow();

protected:
    bool teclaPressionada(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void fechaDataSets() override;

private:
    ModeloDados* m_modelo = nullptr;
    int m_idEscolhido = 0;
};
