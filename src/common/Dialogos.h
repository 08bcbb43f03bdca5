#pragma once
// Every message box, question and input box of the program goes through this service,
// so tests can read what the user would have seen and answer from a script.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

enum class IconeDialogo { Nenhum, Informacao, Aviso, Erro, Pergunta };
enum class BotoesDialogo { Ok, OkCancelar, SimNao, SimNaoCancelar };
enum class RespostaDialogo { Ok, Cancelar, Sim, Nao };

class Dialogos {
public:
    virtual ~Dialogos() = default;
    // A modal box. `padrao` is the button that Enter presses.
    virtual RespostaDialogo mensagem(IconeDialogo icone, const QString& titulo, const QString& texto,
                                     BotoesDialogo botoes, RespostaDialogo padrao) = 0;
    // An input box; returns false when cancelled. `valor` comes in as the proposal.
    virtual bool entrada(const QString& titulo, const QString& rotulo, QString& valor) = 0;
};

// The service in use: the one set by DefineServicoDialogos, else the default one (the
// windows' boxes once the program with a screen installs them), else a service without screen
// that logs each box and answers its default button.
Dialogos& ServicoDialogos();
// Replaces the service (not owned); nullptr restores the default.
void DefineServicoDialogos(Dialogos* servico);
// The default service (not owned); set once by a program with a screen.
void DefineServicoDialogosPadrao(Dialogos* servico);

// How a scripted box is shown for real (mostraCaixas): set by the window layer, so the paths
// through a box can be tested as users meet them. `resposta` is the scripted answer, given
// the way a user would give it; the answer returned is what the real box gave.
struct CaixasReais {
    std::function<RespostaDialogo(IconeDialogo, const QString& titulo, const QString& texto, BotoesDialogo,
                                  RespostaDialogo padrao, RespostaDialogo resposta)>
        mensagem;
    std::function<bool(const QString& titulo, const QString& rotulo, QString& valor, bool aceita,
                       const QString& valorRoteiro)>
        entrada;
};
CaixasReais& CaixasReaisRoteirizadas();

// Records every box and answers from a script; with the script empty, answers the box's
// default button (and cancels input boxes). Told to show the boxes, it shows each one as the
// program's Qt box for a moment, over the window in use, and answers it once the box has the
// keyboard: Enter for the default answer, a click on the scripted button otherwise (typing
// the scripted text in an input box); the answer is then what the real box returned.
class DialogosRoteirizados final : public Dialogos {
public:
    struct Registro {
        IconeDialogo icone;
        QString titulo;
        QString texto;
        BotoesDialogo botoes;
        RespostaDialogo padrao;
    };
    struct Entrada {
        bool aceita;
        QString valor;
    };

    DialogosRoteirizados();   // installs itself
    ~DialogosRoteirizados() override;   // restores the previous service

    void responde(RespostaDialogo r) { m_respostas.push_back(r); }
    void respondeEntrada(bool aceita, const QString& valor = {}) { m_entradas.push_back({aceita, valor}); }

    const std::vector<Registro>& registros() const { return m_registros; }
    QStringList textos() const;
    const Registro* ultimo() const { return m_registros.empty() ? nullptr : &m_registros.back(); }
    void limpa() { m_registros.clear(); }
    void mostraCaixas(bool mostra) { m_mostra = mostra; }

    RespostaDialogo mensagem(IconeDialogo, const QString&, const QString&, BotoesDialogo,
                             RespostaDialogo) override;
    bool entrada(const QString& titulo, const QString& rotulo, QString& valor) override;

private:
    std::vector<Registro> m_registros;
    std::deque<RespostaDialogo> m_respostas;
    std::deque<Entrada> m_entradas;
    Dialogos* m_anterior = nullptr;
    bool m_mostra = false;
};
