#pragma once
// The wait window shown over long database work (MostraAguarde in uLibrary.h drives it once
// InstalaServicosTela has run).
#include <QDialog>

class QLabel;

class TfAguarde final : public QDialog {
    Q_OBJECT
public:
    explicit TfAguarde(QWidget* parent = nullptr);
    ~TfAguarde() override;

    QLabel* edtInformacao() const { return m_informacao; }
    QLabel* lblAguarde() const { return m_aguarde; }

    // Puts `mensagem` in the bottom panel, which shows only for a non-blank message.
    void defineMensagem(const QString& mensagem);

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    QLabel* m_aguarde = nullptr;
    QLabel* m_informacao = nullptr;
};

// The wait window while it exists, otherwise nullptr.
TfAguarde* JanelaAguarde();

// Shows or removes the single wait window, then lets pending window messages run.
void MostraJanelaAguarde(bool exibe, const QString& mensagem);
