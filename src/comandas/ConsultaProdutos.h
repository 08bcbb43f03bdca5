#pragma once
// The product search's statement: what the waiter typed and ticked becomes the lines and the
// parameters of one select. Every typed text is a parameter.
#include <QStringList>
#include <QVariantMap>

struct FiltroProdutos {
    enum class Modo { PorCodigo, PorDescricao, PorReferencia };
    Modo modo = Modo::PorDescricao;
    QString texto;              // as typed
    bool ativos = true;         // active products (T) or inactive ones (F)
    bool ativoVenda = false;    // only groups active for sale
    int tipo = 2;               // PRODUTOS.TIPOPROD: 0 normal, 1 composite, 2 both
    int idEmpresa = 0;          // whose stock is shown
    // Sort on the server by this result field (empty: the database's order). Only the
    // result's own fields are accepted; text ones sort without regard to case.
    QString ordem;
    bool decrescente = false;
};

struct ConsultaProdutos {
    QStringList sql;
    QVariantMap parametros;
};

// Throws ErroBanco ("'x' não é um valor inteiro válido.") when a code search is not a number,
// and when the sort names a field the result does not have.
ConsultaProdutos MontaConsultaProdutos(const FiltroProdutos& filtro);
