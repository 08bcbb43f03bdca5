#pragma once
// Products: the catalogue's data sets (products, groups, sub-groups, stock, tax
// classifications) and the in-memory stock list.
#include "ConjuntoDados.h"

#include <QObject>

class TDmProduto : public QObject {
    Q_OBJECT
public:
    // Sets the display formats and empties the in-memory stock list; a failure is reported
    // (box or dated log) and the program goes on.
    explicit TDmProduto(QObject* parent = nullptr);
    ~TDmProduto() override;

    ConjuntoDados* CdsProdutos;               // PRODUTOS; statement set by each lookup
    ConjuntoDados* CdsGrupo;                  // GRUPO, by description
    ConjuntoDados* CdsSubGrupo;               // SUBGRUPO of one group (pID)
    ConjuntoDados* CdsEstoque;                // ESTOQUE of one product in one company
    ConjuntoDados* CdsProdutoClassificacao;   // PRODUTOS_CLASSIFICACAO
    // Working list: IDPRODUTO integer, DESCRICAO text of 50, UNIDADE text of 3.
    ConjuntoDados* CdsListaEstoque;
};

extern TDmProduto* DmProduto;
