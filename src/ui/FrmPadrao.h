#pragma once
// Base of the terminal's windows: fixed single border with only the system menu, centred on
// the screen, sees every key before its controls do, and closes its data sets when it closes.
// It takes the keyboard when shown and gives it back to the window that opened it when it
// closes, so the keyboard works on a display without a window manager.
#include <QDialog>
#include <QPointer>

class QKeyEvent;

class TFrmPadrao : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPadrao(QWidget* parent = nullptr);
    ~TFrmPadrao() override;

    void done(int resultado) override;

protected:
    // Every key press meant for this window or one of its controls comes here first.
    // Return true to consume it (the control never sees it).
    virtual bool teclaPressionada(QKeyEvent* evento);
    // Runs once each time the window closes: windows that own data sets close them here
    // (pending changes cancelled). The shared modules' data sets are not the window's.
    virtual void fechaDataSets();

    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void fechaUmaVez();
    bool m_dataSetsFechados = false;
    // The window that opened this one: its parent, or the window in use when it was created.
    QPointer<QWidget> m_dono;
    // The key press being delivered: when a control ignores it, Qt hands the same event to
    // the control's parents, and the preview must not see it twice.
    const QEvent* m_teclaEmCurso = nullptr;
    QPointer<QWidget> m_receptorDaTecla;
};
