#pragma once
// Starting the installation's helper programs and asking them to close. One real
// implementation; the service can be replaced the way the dialogs are.
#include <QString>

class Processos {
public:
    virtual ~Processos() = default;
    // Starts `programa` detached, with `pasta` as its working folder. False when it could
    // not be started; otherwise `pid` (when given) receives its process id.
    virtual bool iniciaDesacoplado(const QString& programa, const QString& pasta, qint64* pid) = 0;
    // Asks a started program to close its window. On Windows: a close request to the top-level
    // window titled `titulo` (the pid is not needed). Elsewhere: a termination request to
    // process `pid`, sent only while that process still runs `programa`.
    virtual void pedeFechamento(qint64 pid, const QString& programa, const QString& titulo) = 0;
};

// The service in use (defaults to ProcessosSistema).
Processos& ServicoProcessos();
// Replaces the service (not owned); nullptr restores the real one.
void DefineServicoProcessos(Processos* servico);

class ProcessosSistema final : public Processos {
public:
    bool iniciaDesacoplado(const QString& programa, const QString& pasta, qint64* pid) override;
    void pedeFechamento(qint64 pid, const QString& programa, const QString& titulo) override;
};
