// tef-simulador: a card-payment manager for the tests and the demo station.
#include "Simulador.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {
// Usage text, printed to stdout for --ajuda or -h and to stderr after any argument error.
const char* kUso =
    "uso: tef-simulador --pasta CLIENTE | --req PASTA --resp PASTA [opções]\n"
    "  --pasta CLIENTE      pasta do cliente: requisições em CLIENTE/Req, respostas em CLIENTE/Resp\n"
    "  --modo RESPOSTA      aprovado (padrão), \"negado [CODIGO]\", outro, mudo, \"lento [MS]\", corrompido\n"
    "  --roteiro ARQUIVO    uma resposta por linha, para as requisições em ordem; depois, --modo\n"
    "  --registro PASTA     copia cada requisição recebida para a pasta\n"
    "  --sem-status OPS     operações recebidas sem confirmação de recebimento (ex.: CNF,NCN)\n"
    "  --rede NOME --nsu N --linhas N --dedicado --requisicoes N\n";

int uso(const QString& erro)
{
    QTextStream(stderr) << "tef-simulador: " << erro << "\n" << kUso;
    // Every argument error leaves main through this function, so the process exits with status 2;
    // --ajuda exits with 0.
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    OpcoesSimulador op;
    // mid(1) drops the program name, so only the options are scanned.
    const QStringList a = app.arguments().mid(1);
    for (int i = 0; i < a.size(); ++i) {
        const QString& x = a[i];
        // Checked before any option reads its value, so valor() never reads past the end of the
        // list.
        const bool temValor = i + 1 < a.size();
        // valor() advances i itself, so the loop's ++i skips the value it consumed; afterwards
        // a[i] is that value, which the error messages below rely on.
        const auto valor = [&]() { return a[++i]; };
        const auto inteiro = [&](qint64& destino) {
            bool ok = false;
            destino = valor().toLongLong(&ok);
            // Rejects text that is not a number and negative numbers; main exits on failure, so a
            // partly written destino is never used.
            return ok && destino >= 0;
        };
        qint64 n = 0;
        if (x == QLatin1String("--ajuda") || x == QLatin1String("-h")) {
            QTextStream(stdout) << kUso;
            return 0;
        }
        // --dedicado is the only option besides --ajuda/-h that takes no value, so it is handled
        // before the temValor check.
        if (x == QLatin1String("--dedicado")) {
            op.dedicado = true;
            continue;
        }
        if (!temValor)
            return uso(QStringLiteral("falta o valor de %1").arg(x));
        if (x == QLatin1String("--pasta")) {
            const QString c = valor();
            // For example, --pasta C:/loja gives C:/loja/Req and C:/loja/Resp; a later --req or
            // --resp overrides one of them.
            op.pastaReq = QDir(c).filePath(QStringLiteral("Req"));
            op.pastaResp = QDir(c).filePath(QStringLiteral("Resp"));
        } else if (x == QLatin1String("--req"))
            op.pastaReq = valor();
        else if (x == QLatin1String("--resp"))
            op.pastaResp = valor();
        else if (x == QLatin1String("--modo")) {
            if (!LeResposta(valor(), op.padrao))
                return uso(QStringLiteral("resposta desconhecida: %1").arg(a[i]));
        } else if (x == QLatin1String("--roteiro")) {
            QFile f(valor());
            if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
                return uso(QStringLiteral("o roteiro %1 não abre").arg(a[i]));
            int numero = 0;
            while (!f.atEnd()) {
                ++numero;
                // numero also counts skipped blank and '#' lines, so the reported line number
                // matches the file.
                const QString linha = QString::fromUtf8(f.readLine()).trimmed();
                if (linha.isEmpty() || linha.startsWith(u'#'))
                    continue;
                Resposta r;
                if (!LeResposta(linha, r))
                    return uso(QStringLiteral("linha %1 do roteiro: resposta desconhecida: %2").arg(numero).arg(linha));
                op.roteiro.push_back(r);
            }
        } else if (x == QLatin1String("--registro"))
            op.registro = valor();
        else if (x == QLatin1String("--sem-status"))
            op.semStatus = valor().toUpper().split(u',', Qt::SkipEmptyParts);
        else if (x == QLatin1String("--rede"))
            op.rede = valor();
        else if (x == QLatin1String("--nsu")) {
            if (!inteiro(op.nsu))
                return uso(QStringLiteral("--nsu deve ser um número"));
        } else if (x == QLatin1String("--linhas")) {
            // For example, --linhas 1500 is rejected, and 1000 is accepted.
            if (!inteiro(n) || n > 1000)
                return uso(QStringLiteral("--linhas deve ser um número até 1000"));
            op.linhas = int(n);
        } else if (x == QLatin1String("--requisicoes")) {
            if (!inteiro(n))
                return uso(QStringLiteral("--requisicoes deve ser um número"));
            op.requisicoes = int(n);
        } else
            return uso(QStringLiteral("opção desconhecida: %1").arg(x));
    }
    // Checked only after every option is read, because either --pasta or the --req/--resp pair can
    // supply the folders.
    if (op.pastaReq.isEmpty() || op.pastaResp.isEmpty())
        return uso(QStringLiteral("falta a pasta do cliente"));

    Simulador s(op);
    // A queued connection posts the quit to the event loop, so a terminou emitted inside inicia()
    // still ends app.exec().
    QObject::connect(&s, &Simulador::terminou, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    s.inicia();
    return app.exec();
}
