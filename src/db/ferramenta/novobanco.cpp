// Creates an installation database at the current schema version, optionally with demo data.
//   novobanco [--demo] [--usuario NOME] <arquivo.fdb | host:caminho>
// The password comes from ISC_PASSWORD (the Firebird tools' convention) so it never shows
// on a command line; the embedded engine does not check it.
#include "Conexao.h"
#include "Esquema.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    bool demo = false;
    QString usuario = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
    QString banco;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--demo"))
            demo = true;
        else if (args[i] == QLatin1String("--usuario") && i + 1 < args.size())
            usuario = args[++i];
        else if (args[i].startsWith(u'-')) {
            err << "opção desconhecida: " << args[i] << "\n";
            return 2;
        } else
            banco = args[i];
    }
    if (banco.isEmpty()) {
        err << "uso: novobanco [--demo] [--usuario NOME] <arquivo.fdb | host:caminho>\n";
        return 2;
    }
    const bool local = !banco.contains(u':') || (banco.size() > 1 && banco[1] == u':');
    if (local && QFileInfo::exists(banco)) {
        err << "o arquivo já existe: " << banco << "\n";
        return 1;
    }
    try {
        CriaBancoInstalacao(banco, usuario, qEnvironmentVariable("ISC_PASSWORD"), demo);
    } catch (const std::exception& e) {
        err << QString::fromStdString(e.what()) << "\n";
        return 1;
    }
    QTextStream(stdout) << "banco criado: " << banco << (demo ? " (com dados de demonstração)" : "") << "\n";
    return 0;
}
