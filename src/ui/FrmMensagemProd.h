#pragma once
// The red banner: one line of white text on red, borderless, 800 x 60 in the middle of the
// screen, a beep when it appears; Esc or its "X" closes it. It does not hold up the caller:
// the work that raised it goes on while it stays on top.
#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;

class TFrmMensageemProd final : public QWidget {
    Q_OBJECT
public:
    explicit TFrmMensageemProd(const QString& mensagem, QWidget* parent = nullptr);

    QLabel* lblMensagem() const { return m_mensagem; }
    QToolButton* btnFechar() const { return m_fechar; }

    // Shows a banner that deletes itself when closed. Without a widget application (command-line
    // tools) the text goes to the dated log instead and nullptr comes back.
    static TFrmMensageemProd* Exibe(const QString& mensagem);

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    QPointer<QWidget> m_anterior;   // had the keyboard before the banner took it
    QLabel* m_mensagem = nullptr;
    QToolButton* m_fechar = nullptr;
};
