#pragma once
// The supervisor's password, asked before the configuration can be opened. Stations with
// the touch layouts (3 and 5 of the connection file's INTERFACE/LAYOUT) get a keyboard in it.
#include "FrmPadrao.h"

class QFrame;
class QLineEdit;
class QPushButton;
class TecladoToque;

class TFrmSenhaMaster : public TFrmPadrao {
    Q_OBJECT
public:
    explicit TFrmSenhaMaster(QWidget* parent = nullptr);

    // True once the master password was given.
    bool sOK = false;

    QFrame* PnSenha;
    QLineEdit* EdtSenha;
    QPushButton* BtnOk;
    TecladoToque* TouchKeyboard1;

    void BtnOkClick();

protected:
    bool teclaPressionada(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
};

// Asks for the master password modally over `dono`; true when it was given.
bool PedeSenhaMaster(QWidget* dono);
