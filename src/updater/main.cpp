// Atualizador: fetches a new version of the terminal into the program folder.
//   Atualizador <server folder> <file> <address>
// e.g. Atualizador caixa/ mesa_novo http://host/suporte/ downloads <address><folder><file> and
// its detached signature <...>.sig, and leaves both beside this program under <file> and
// <file>.sig. The terminal checks the signature before it puts the version in place.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTextStream>
#include <QTimer>

#include <memory>

namespace {

// Limits of one run: an executable and its signature file, and one deadline for both.
constexpr qint64 LimiteExecutavel = 256 * 1024 * 1024;
constexpr qint64 LimiteAssinatura = 4 * 1024;
constexpr int PrazoMs = 10 * 60 * 1000;

bool Baixa(QNetworkAccessManager& rede, const QString& url, qint64 limite, const QDeadlineTimer& prazo, QByteArray& conteudo,
           QString& erro)
{
    QNetworkRequest pedido{QUrl(url)};
    std::unique_ptr<QNetworkReply> resposta(rede.get(pedido));
    QEventLoop laco;
    QObject::connect(resposta.get(), &QNetworkReply::finished, &laco, &QEventLoop::quit);
    QObject::connect(resposta.get(), &QNetworkReply::downloadProgress, &laco, [&](qint64 recebido, qint64 total) {
        if (erro.isEmpty() && (recebido > limite || total > limite)) {
            erro = QStringLiteral("Falha ao baixar %1: o arquivo passa do limite de %2 bytes").arg(url).arg(limite);
            resposta->abort();
        }
    });
    QTimer relogio;
    relogio.setSingleShot(true);
    QObject::connect(&relogio, &QTimer::timeout, &laco, [&] {
        erro = QStringLiteral("Falha ao baixar %1: o prazo terminou").arg(url);
        resposta->abort();
    });
    relogio.start(int(qMax<qint64>(1, prazo.remainingTime())));
    if (!resposta->isFinished())
        laco.exec();
    if (!erro.isEmpty())
        return false;
    if (resposta->error() != QNetworkReply::NoError) {
        erro = QStringLiteral("Falha ao baixar %1: %2").arg(url, resposta->errorString());
        return false;
    }
    conteudo = resposta->readAll();
    return true;
}

bool Grava(const QString& arquivo, const QByteArray& conteudo, bool executavel, QString& erro)
{
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit()) {
        erro = QStringLiteral("Falha ao gravar %1: %2").arg(arquivo, f.errorString());
        return false;
    }
    if (executavel)
        QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                           | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream saida(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        saida << "uso: Atualizador <pasta no servidor> <arquivo> <endereco>\n";
        return 2;
    }
    const QString pastaServidor = args.at(1);
    const QString nome = args.at(2);
    QString endereco = args.at(3);
    if (!endereco.endsWith(u'/'))
        endereco += u'/';
    // Only the two files the terminal fetches through here: its new version and this program.
    // Anything else (the terminal itself, a path) could replace what must not be replaced.
#ifdef Q_OS_WIN
    const QStringList permitidos = {QStringLiteral("mesa_novo.exe"), QStringLiteral("Atualizador.exe")};
#else
    const QStringList permitidos = {QStringLiteral("mesa_novo"), QStringLiteral("Atualizador")};
#endif
    if (!permitidos.contains(nome)) {
        saida << "Atualizador: nome de arquivo recusado: " << nome << " (só " << permitidos.join(QStringLiteral(" ou ")) << ")\n";
        return 2;
    }

    const QDir pasta(QCoreApplication::applicationDirPath());
    const QString url = endereco + pastaServidor + nome;
    QNetworkAccessManager rede;
    QByteArray programa, assinatura;
    QString erro;
    // Signature first, the executable last: the terminal never sees a new version without
    // the signature it came with.
    const QDeadlineTimer prazo(PrazoMs);
    if (!Baixa(rede, url, LimiteExecutavel, prazo, programa, erro)
        || !Baixa(rede, url + QStringLiteral(".sig"), LimiteAssinatura, prazo, assinatura, erro)
        || !Grava(pasta.filePath(nome + QStringLiteral(".sig")), assinatura, false, erro)
        || !Grava(pasta.filePath(nome), programa, true, erro)) {
        saida << erro << '\n';
        return 1;
    }
    return 0;
}
