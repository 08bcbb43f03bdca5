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
    static DialogosSemTela semTela;
    if (g_servico)
        return *g_servico;
    return g_padrao ? *g_padrao : semTela;
}

void DefineServicoDialogos(Dialogos* servico) { g_servico = servico; }

void DefineServicoDialogosPadrao(Dialogos* servico) { g_padrao = servico; }

DialogosRoteirizados::DialogosRoteirizados() : m_anterior(g_servico) { g_servico = this; }

DialogosRoteirizados::~DialogosRoteirizados()
{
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
    if (m_respostas.empty())
        return padrao;
    const RespostaDialogo r = m_respostas.front();
    m_respostas.pop_front();
    return r;
}

bool DialogosRoteirizados::entrada(const QString& titulo, const QString& rotulo, QString& valor)
{
    m_registros.push_back({IconeDialogo::Nenhum, titulo, rotulo, BotoesDialogo::OkCancelar,
                           RespostaDialogo::Ok});
    if (m_entradas.empty())
        return false;
    const Entrada e = m_entradas.front();
    m_entradas.pop_front();
    if (e.aceita)
        valor = e.valor;
    return e.aceita;
}
