/*
 * Read-only window showing a given text in a fixed-width editor above a Fechar button that accepts
 * the dialog.
 */
#include "TFrmJsonScantech.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmJsonScantech::TFrmJsonScantech(const QString& texto, QWidget* parent) : TFrmPadrao(parent)
{
    setObjectName(QStringLiteral("FrmJsonScantech"));
    setWindowTitle(QStringLiteral("Json integração Scantech"));
    resize(640, 480);

    MemoDados = new QPlainTextEdit(this);
    MemoDados->setObjectName(QStringLiteral("MemoDados"));
    MemoDados->setReadOnly(true);
    MemoDados->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MemoDados->setPlainText(texto);

    BtnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    // As the default button, it is pressed by Return when no control takes that key, which accepts
    // the dialog.
    BtnFechar->setDefault(true);
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::accept);

    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(MemoDados, 1);
    coluna->addWidget(BtnFechar, 0, Qt::AlignRight);
}

void MostraJsonScantech(const QString& texto, QWidget* parent)
{
    // Lives on the stack, so it is destroyed when exec returns; TFrmPadrao's done() gives the
    // keyboard back to the opener.
    TFrmJsonScantech janela(texto, parent);
    janela.exec();
}
