#include "DialogosQt.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace {
QMessageBox::StandardButton paraBotao(RespostaDialogo r)
{
    switch (r) {
    case RespostaDialogo::Ok: return QMessageBox::Ok;
    case RespostaDialogo::Cancelar: return QMessageBox::Cancel;
    case RespostaDialogo::Sim: return QMessageBox::Yes;
    case RespostaDialogo::Nao: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}
} // namespace

RespostaDialogo DialogosQt::mensagem(IconeDialogo icone, const QString& titulo, const QString& texto,
                                     BotoesDialogo botoes, RespostaDialogo padrao)
{
    QMessageBox caixa(QApplication::activeWindow());
    caixa.setWindowTitle(titulo);
    caixa.setText(texto);
    switch (icone) {
    case IconeDialogo::Nenhum: caixa.setIcon(QMessageBox::NoIcon); break;
    case IconeDialogo::Informacao: caixa.setIcon(QMessageBox::Information); break;
    case IconeDialogo::Aviso: caixa.setIcon(QMessageBox::Warning); break;
    case IconeDialogo::Erro: caixa.setIcon(QMessageBox::Critical); break;
    case IconeDialogo::Pergunta: caixa.setIcon(QMessageBox::Question); break;
    }
    switch (botoes) {
    case BotoesDialogo::Ok: caixa.setStandardButtons(QMessageBox::Ok); break;
    case BotoesDialogo::OkCancelar: caixa.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case BotoesDialogo::SimNao: caixa.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case BotoesDialogo::SimNaoCancelar:
        caixa.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    caixa.setDefaultButton(paraBotao(padrao));
    switch (caixa.exec()) {
    case QMessageBox::Yes: return RespostaDialogo::Sim;
    case QMessageBox::No: return RespostaDialogo::Nao;
    case QMessageBox::Cancel: return RespostaDialogo::Cancelar;
    default: return botoes == BotoesDialogo::SimNao ? RespostaDialogo::Nao : RespostaDialogo::Ok;
    }
}

bool DialogosQt::entrada(const QString& titulo, const QString& rotulo, QString& valor)
{
    bool ok = false;
    const QString lido = QInputDialog::getText(QApplication::activeWindow(), titulo, rotulo,
                                               QLineEdit::Normal, valor, &ok);
    if (ok)
        valor = lido;
    return ok;
}

void InstalaDialogosQt()
{
    static DialogosQt qt;
    DefineServicoDialogosPadrao(&qt);
}
