#pragma once
// Runs `caixa` as a script would: the station folder, the password in the environment only,
// and what comes back (exit status, standard output, standard error).
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct Execucao {
    int status = -1;
    QString saida;
    QString erro;
};

inline Execucao RodaCaixa(const QString& pasta, const QStringList& argumentos, const QString& senha = QStringLiteral("1234"),
                          bool comSenha = true)
{
    QProcess p;
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.remove(QStringLiteral("CM_SENHA"));
    if (comSenha)
        amb.insert(QStringLiteral("CM_SENHA"), senha);
    p.setProcessEnvironment(amb);
    p.start(QStringLiteral(CM_CAIXA), QStringList{QStringLiteral("--pasta"), pasta} + argumentos);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}
