#include "TfrmConfiguracao.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

TfrmConfiguracao::TfrmConfiguracao(QWidget* parent) : TFrmPadrao(parent)
{
    setObjectName(QStringLiteral("frmConfiguracao"));
    setWindowTitle(QStringLiteral("Configuração do Caixa"));
    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(new QLabel(QStringLiteral("Edite o arquivo ConfigCx.ini da pasta do programa."), this));
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    coluna->addWidget(botoes);
}
