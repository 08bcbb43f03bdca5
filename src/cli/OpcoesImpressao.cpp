/*
 * Shared steps of the printing commands: options are pulled out of the argument list, the station
 * object is made once per session, and printer errors become refusals.
 */
#include "OpcoesImpressao.h"

#include "Comando.h"
#include "ImpressaoBruta.h"
#include "Sessao.h"
#include "TFuncoesPAF.h"

OpcoesImpressao ExtraiOpcoesImpressao(QStringList& argumentos, const QStringList& aceitas)
{
    OpcoesImpressao o;
    QStringList resto;
    for (int i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        if (!aceitas.contains(a)) {
            resto << a;
            continue;
        }
        // Only --impressora and --saida take a value. A missing next argument, or a blank one such
        // as `--saida "  "`, is refused before the index moves past it.
        const bool comValor = a == QLatin1String("--impressora") || a == QLatin1String("--saida");
        if (comValor && (i + 1 >= argumentos.size() || argumentos[i + 1].trimmed().isEmpty()))
            throw Recusa(QStringLiteral("Falta o valor de %1.").arg(a));
        if (a == QLatin1String("--impressora")) {
            o.impressora = argumentos[++i];
            o.temImpressora = true;
        } else if (a == QLatin1String("--saida")) {
            o.saida = argumentos[++i];
        } else if (a == QLatin1String("--fiscal")) {
            o.fiscal = true;
        } else if (a == QLatin1String("--texto")) {
            o.texto = true;
        }
    }
    // Each chosen form counts 1, so --fiscal with --texto sums to 2 and is refused. --saida is not
    // counted and goes with any of them.
    if (int(o.temImpressora) + int(o.fiscal) + int(o.texto) > 1)
        throw Recusa(QStringLiteral("Escolha só uma forma de impressão: --impressora, --fiscal ou --texto."));
    argumentos = resto;
    DefineArquivoSaidaImpressao(o.saida);
    return o;
}

TFuncoesPAF& EstacaoDaSessao(Sessao& sessao)
{
    if (!sessao.estacao) {
        // The station file is read only when this call made the first instance; an instance that
        // already existed is not read again.
        const bool nova = TFuncoesPAF::Instancia() == nullptr;
        sessao.estacao = TFuncoesPAF::CrieInstancia();
        if (nova)
            sessao.estacao->LeArquivoINI();
    }
    return *sessao.estacao;
}

void ImprimeOuRecusa(const std::function<void()>& imprime)
{
    try {
        imprime();
    } catch (const ErroImpressao& e) {
        throw Recusa(e.mensagem());
    }
}
