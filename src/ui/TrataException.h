#pragma once
// Errors that escape an event handler: one line each in the executable's log, then (when
// ExibeMensagens is on) a warning box. The window where it happened stays as the handler left it.
#include <QApplication>
#include <QObject>
#include <QString>

class TException : public QObject {
    Q_OBJECT
public:
    // The handler the application sends escaped errors to; the newest one created wins.
    explicit TException(QObject* parent = nullptr);
    ~TException() override;
    static TException* instancia();

    // <executable path with its extension replaced by ".Log">, or what a test set.
    const QString& FLogFile() const { return m_logFile; }
    void defineFLogFile(const QString& arquivo) { m_logFile = arquivo; }

    // "dd/MM/yyyy hh:mm:ss - Formulário: <caption> - <mensagem>" into the log.
    void ExibeException(QObject* sender, const QString& mensagem);
    // Appends `linha`; then, when ExibeMensagens, a warning box with no text.
    void GravaLog(const QString& linha);

    // Caption of the window concerned: the sender's own when it is a window, otherwise the
    // window its owner chain leads to; empty when it leads to none.
    static QString LegendaDe(const QObject* sender);
    // "F/vaxtel.exe" -> "F/vaxtel.Log"; "F/mesas" -> "F/mesas.Log".
    static QString ArquivoLogDoExecutavel(const QString& executavel);

private:
    QString m_logFile;
};

// The application object: sends every exception that escapes an event handler to
// TException::instancia() (with the receiver as sender) instead of letting it end the program.
class AplicacaoMesas : public QApplication {
public:
    AplicacaoMesas(int& argc, char** argv);
    bool notify(QObject* receptor, QEvent* evento) override;
};
