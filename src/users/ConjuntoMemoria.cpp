#include "ConjuntoMemoria.h"

#include "ConjuntoDados.h"

#include <QStringList>

void CriaEmMemoria(ConjuntoDados& dados, std::initializer_list<CampoMemoria> campos)
{
    // The data set layer reads its fields from a statement: an empty selection of typed
    // nulls gives exactly these fields and no rows.
    QStringList colunas;
    for (const CampoMemoria& c : campos)
        colunas << QStringLiteral("cast(null as %1) as %2").arg(QLatin1String(c.tipoSql), QLatin1String(c.nome));
    dados.fecha();
    dados.defineTabela({});
    dados.defineSql(QStringList{QStringLiteral("select ") + colunas.join(QStringLiteral(", ")),
                                QStringLiteral("from rdb$database where 1 = 0")});
    dados.abre();
}
