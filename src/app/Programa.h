#pragma once
// The program's start: the modules in their fixed order, each created to completion before
// the next, then the main window; and the end of the program.
#include <QObject>
#include <memory>

class TDmAcBr;
class TDmConexao;
class TDmRelatorios;
class TDmNorvel;
class TFrmMenuRest;
class TDmCliente;
class TDmProduto;

class Programa : public QObject {
    Q_OBJECT
public:
    Programa();
    ~Programa() override;   // modules go in the reverse order of their creation

    // Creates the modules and the main window and shows it. False when the program must end
    // before the message loop (the connection module asked for it).
    bool cria();

    // A termination signal: the main window closes as if the user closed it (a waiting version
    // is put in place), every open modal window and message loop ends, and so does the program.
    void encerraPorSinal();

    TFrmMenuRest* menu() const { return m_menu.get(); }
    TDmConexao* conexao() const { return m_conexao.get(); }

private:
    std::unique_ptr<TDmAcBr> m_acbr;
    std::unique_ptr<TDmConexao> m_conexao;
    std::unique_ptr<TDmRelatorios> m_relatorios;
    std::unique_ptr<TDmNorvel> m_norvel;
    std::unique_ptr<TFrmMenuRest> m_menu;
    std::unique_ptr<TDmCliente> m_cliente;
    std::unique_ptr<TDmProduto> m_produto;
};

// The dated logs go to PASTA_LOG of Instalacao.ini (relative to the program folder), or to
// the platform's folder when it is not set.
void AplicaPastaLog();

// Asks the program to end: the message loop stops and the modules are destroyed.
void EncerraPrograma();
// Runs the message loop until the program is asked to end.
int ExecutaLacoPrincipal();
// Whether the end was asked for in this run (tests read it).
bool ProgramaEncerrado();
void ReiniciaEstadoPrograma();

// Start-up measurement: with CM_MEDE_INICIO set, the program prints, once its main window is
// shown, the milliseconds since the process started, those spent in the schema upgrade and
// the statements run on the main connection, then ends.
void MarcaInicioProcesso();
qint64 MsDesdeInicioProcesso();
void RegistraTempoAtualizacao(qint64 ms);
qint64 TempoAtualizacaoMs();

// Pause of the schema upgrade per statement at start (100 ms; tests may shorten it).
int PausaAtualizacaoMs();
void DefinePausaAtualizacaoMs(int ms);
