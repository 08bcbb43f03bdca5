// Atualizador: fetches a new version of the terminal into the program folder.
//   Atualizador <server folder> <file> <address>
// e.g. Atualizador caixa/ mesa_novo http://host/suporte/ downloads <address><folder><file> and
// its detached signature <...>.sig, and leaves both beside this program under <file> and
// <file>.sig. The terminal checks the signature before it puts the version in place.
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTextStream>

#include <memory>

namespace {

bool Baixa(QNetworkAccessManager& rede, const QString& url, QByteArray& conteudo, QString& erro)
{
    QNetworkRequest pedido{QUrl(url)};
    pedido.setTransferTimeout(30000);
    std::unique_ptr<QNetworkReply> resposta(rede.get(pedido));
    QEventLoop laco;
    QObject::connect(resposta.get(), &QNetworkReply::finished, &laco, &QEventLoop::quit);
    if (!resposta->isFinished())
        laco.exec();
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
    // Only a plain file name: the download must land in this program's folder.
    if (nome.isEmpty() || nome.contains(u'/') || nome.contains(u'\\') || nome == QLatin1String("..")) {
        saida << "Atualizador: nome de arquivo inválido\n";
        return 2;
    }

    const QDir pasta(QCoreApplication::applicationDirPath());
    const QString url = endereco + pastaServidor + nome;
    QNetworkAccessManager rede;
    QByteArray programa, assinatura;
    QString erro;
    // Signature first, the executable last: the terminal never sees a new version without
    // the signature it came with.
    if (!Baixa(rede, url, programa, erro) || !Baixa(rede, url + QStringLiteral(".sig"), assinatura, erro)
        || !Grava(pasta.filePath(nome + QStringLiteral(".sig")), assinatura, false, erro)
        || !Grava(pasta.filePath(nome), programa, true, erro)) {
        saida << erro << '\n';
        return 1;
    }
    return 0;
}
