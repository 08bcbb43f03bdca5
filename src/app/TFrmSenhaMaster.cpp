/*
 * A master-password dialog: a password edit and an OK button, plus an on-screen keyboard shown
 * only when the connection file names a touch layout. OK, or Enter in the edit, checks the text
 * against the installation's master password and accepts with sOK set; Escape rejects.
 * PedeSenhaMaster runs it modally and returns sOK.
 */
#include "TFrmSenhaMaster.h"

#include "ConfigConexao.h"
#include "Instalacao.h"
#include "TecladoToque.h"
#include "uLibrary.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {
// Only layout values 3 and 5 count as touch layouts.
bool LayoutDeToque(int layout) { return layout == 3 || layout == 5; }
} // namespace

TFrmSenhaMaster::TFrmSenhaMaster(QWidget* parent)
    : TFrmPadrao(parent),
      PnSenha(new QFrame(this)),
      EdtSenha(new QLineEdit(PnSenha)),
      BtnOk(new QPushButton(QStringLiteral("OK"), PnSenha)),
      TouchKeyboard1(new TecladoToque(PnSenha))
{
    setWindowTitle(QStringLiteral("Senha Supervisor"));
    PnSenha->setObjectName(QStringLiteral("PnSenha"));
    PnSenha->setFrameShape(QFrame::StyledPanel);
    EdtSenha->setObjectName(QStringLiteral("EdtSenha"));
    EdtSenha->setEchoMode(QLineEdit::Password);
    EdtSenha->setStyleSheet(QStringLiteral("lineedit-password-character: 35"));   // '#'
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setAutoDefault(false);
    TouchKeyboard1->setObjectName(QStringLiteral("TouchKeyboard1"));
    connect(BtnOk, &QPushButton::clicked, this, &TFrmSenhaMaster::BtnOkClick);

    const bool toque = LayoutDeToque(LeArquivoConexao().layout);
    // The geometry is fixed and the panel is centred in the client area: in the non-touch case at
    // ((295-287)/2, (64-54)/2) = (4, 5).
    const QSize painel = toque ? QSize(568, 245) : QSize(287, 54);
    const QSize cliente = toque ? QSize(578, 251) : QSize(295, 64);
    resize(cliente);
    PnSenha->setGeometry((cliente.width() - painel.width()) / 2, (cliente.height() - painel.height()) / 2,
                         painel.width(), painel.height());
    EdtSenha->setGeometry(8, 12, painel.width() - 100, 30);
    BtnOk->setGeometry(painel.width() - 84, 10, 76, 34);
    TouchKeyboard1->setGeometry(8, 52, painel.width() - 16, painel.height() - 60);
    TouchKeyboard1->setVisible(toque);
}

void TFrmSenhaMaster::showEvent(QShowEvent* evento)
{
    TFrmPadrao::showEvent(evento);
    if (!evento->spontaneous()) {
        EdtSenha->selectAll();
        EdtSenha->setFocus();
    }
}

void TFrmSenhaMaster::BtnOkClick()
{
    // A wrong password leaves the dialog open with the text selected for retyping; attempts are
    // not limited.
    if (Instalacao::Le().ConfereSenhaMaster(EdtSenha->text())) {
        sOK = true;
        accept();
        return;
    }
    Aviso(QStringLiteral("Atenção"), QStringLiteral("Senha inválida. Tente novamente!"));
    EdtSenha->setFocus();
    EdtSenha->selectAll();
}

bool TFrmSenhaMaster::teclaPressionada(QKeyEvent* evento)
{
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter while another control has focus goes on to the base handling.
        if (focusWidget() != EdtSenha)
            return false;
        BtnOkClick();
        return true;
    case Qt::Key_Escape:
        sOK = false;
        reject();
        return true;
    default:
        return false;
    }
}

// Only BtnOkClick sets sOK to true, so Escape gives false.
bool PedeSenhaMaster(QWidget* dono)
{
    TFrmSenhaMaster janela(dono);
    janela.exec();
    return janela.sOK;
}
