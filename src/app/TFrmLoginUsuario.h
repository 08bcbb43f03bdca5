#pragma once
// The login: user name and password checked against USUARIOS, three wrong attempts at most.
// Also the way into the configuration, behind the master password.
#include "FrmPadrao.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TFrmLoginUsuario : public TFrmPadrao {
    Q_OBJECT
public:
    explicit TFrmLoginUsuario(QWidget* parent = nullptr);

    // True only after a successful login.
    bool sOK = false;
    // Attempts counted in this showing of the dialog.
    int tentativas() const { return m_tentativas; }

    QLabel* LblEmpresa;
    QLineEdit* EdtUsuario;   // letters typed become upper case
    QLineEdit* EdtSenha;     // shows '#' for each character
    QPushButton* btnEntrar;
    QPushButton* btnSair;
    QPushButton* BitBtn1;    // on-screen keyboard
    QPushButton* btnConfig;

    void btnEntrarClick();
    void btnSairClick();
    void BitBtn1Click();
    void btnConfigClick();

protected:
    bool teclaPressionada(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void tentativa();
    void sai(bool aceito);

    int m_tentativas = 0;
    bool m_emTentativa = false;
    bool m_saindo = false;
    bool m_tentouNoEnter = false;   // Enter in the password made the attempt: moving on makes none
};
