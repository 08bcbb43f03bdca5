/*
 * Routes every box through one current `Dialogos`. The precedence is the service set by
 * `DefineServicoDialogos`, then the default one, then a built-in service without a screen.
 * `DialogosRoteirizados` installs itself on construction, records each box, answers from queued
 * scripts, and can hand a box to `CaixasReaisRoteirizadas` to be shown for real.
 */
#include "Dialogos.h"

#include "uLibrary.h"

namespace {
Dialogos* g_servico = nullptr;
Dialogos* g_padrao = nullptr;

// Without a screen (command-line tools, services) nobody can answer: the box is written to the
// dated log and its default button answers; an input box is cancelled.
class DialogosSemTela final : public Dialogos {
public:
    RespostaDialogo mensagem(IconeDialogo, const QString& titulo, const QString& texto, BotoesDialogo,
                             RespostaDialogo padrao) override
    {
        GravaLogErro(QStringLiteral("Mensagens"), titulo, texto);
        return padrao;
    }
    bool entrada(const QString&, const QString&, QString&) override { return false; }
};
} // namespace

Dialogos& ServicoDialogos()
{
    // The screenless service is a function-local static, so it exists before any registration and
    // needs no owner.
    static DialogosSemTela semTela;
    if (g_servico)
        return *g_servico;
    return g_padrao ? *g_padrao : semTela;
}

void DefineServicoDialogos(Dialogos* servico) { g_servico = servico; }

void DefineServicoDialogosPadrao(Dialogos* servico) { g_padrao = servico; }

CaixasReais& CaixasReaisRoteirizadas()
{
    static CaixasReais caixas;
    return caixas;
}

// Scripted services nest: each one remembers the service it replaced.
DialogosRoteirizados::DialogosRoteirizados() : m_anterior(g_servico) { g_servico = this; }

DialogosRoteirizados::~DialogosRoteirizados()
{
    // Restores the previous service only if this one is still current, so an out-of-order
    // destruction does not undo a later installation.
    if (g_servico == this)
        g_servico = m_anterior;
}

QStringList DialogosRoteirizados::textos() const
{
    QStringList r;
    for (const auto& reg : m_registros)
        r << reg.texto;
    return r;
}

RespostaDialogo DialogosRoteirizados::mensagem(IconeDialogo icone, const QString& titulo,
                                               const QString& texto, BotoesDialogo botoes,
                                               RespostaDialogo padrao)
{
    m_registros.push_back({icone, titulo, texto, botoes, padrao});
    // An empty script answers with the box's default button, and each queued answer is used only
    // once.
    RespostaDialogo r = padrao;
    if (!m_respostas.empty()) {
        r = m_respostas.front();
        m_respostas.pop_front();
    }
    if (!m_mostra || !CaixasReaisRoteirizadas().mensagem)
        return r;
    // When showing, the real box gets both the default and the scripted answer, and its result
    // replaces the scripted one.
    return CaixasReaisRoteirizadas().mensagem(icone, titulo, texto, botoes, padrao, r);
}

bool DialogosRoteirizados::entrada(const QString& titulo, const QString& rotulo, QString& valor)
{
    // Input boxes are recorded as an OK/Cancel box with the label as text.
    m_registros.push_back({IconeDialogo::Nenhum, titulo, rotulo, BotoesDialogo::OkCancelar,
                           RespostaDialogo::Ok});
    Entrada e{false, {}};
    if (!m_entradas.empty()) {
        e = m_entradas.front();
        m_entradas.pop_front();
    }
    if (!m_mostra || !CaixasReaisRoteirizadas().entrada) {
        // `valor` is overwritten only when the scripted input is accepted; a cancelled input keeps
        // the caller's proposal.
        if (e.aceita)
            valor = e.valor;
        return e.aceita;
    }
    return CaixasReaisRoteirizadas().entrada(titulo, rotulo, valor, e.aceita, e.valor);
}
