// caixa: the back-office command line of the installation.
#include "ProgramaCaixa.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("caixa"));
    return ExecutaCaixa(QCoreApplication::arguments().mid(1));
}
