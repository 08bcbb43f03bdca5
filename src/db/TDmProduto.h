#pragma once
// Products: the catalogue's data sets (products, groups, sub-groups, stock, tax
// classifications) and the in-memory stock list.
//
// Look-ups used by the terminal. Each closes its data set, sets the parameters, reopens it
// and answers true when it holds at least one row; a database error is thrown (ErroBanco).
//
//   bool Dados_Produto(const QString& codigo, bool porReferencia);
//       Active products ('T') whose EAN13 equals `codigo`, or whose REFERENCIA does when
//       `porReferencia`. The code is compared as given: the caller pads it first.
//   bool Dados_ProdutoID(int id);
//       The product with that ID, inactive ones included.
//   bool Dados_Grupo();  bool Dados_SubGrupo(int idGrupo);  bool Dados_Estoque(int idProduto, int idEmpresa);
//
// The product found is CdsProdutos' current row; moving in CdsProdutos loads CdsEstoque of
// that product in the current company, and moving in CdsGrupo loads CdsSubGrupo.
//
// Saving products is the back office's business, but its rules live here with the data sets:
// a new record draws its ID and takes the defaults, and a post completes the sale price from
// cost and margin, the EAN13 from the ID and the record signature.
#include "ConjuntoDados.h"

#include <QObject>
#include <functional>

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

    bool Dados_Produto(const QString& codigo, bool porReferencia);
    bool Dados_ProdutoID(int id);
    bool Dados_Grupo();
    bool Dados_SubGrupo(int idGrupo);
    bool Dados_Estoque(int idProduto, int idEmpresa);

    // The company's settings the posting rules read: CONFIG.MARGEM_LUCRO (default margin of a
    // new product) and CONFIG.TIPO_CALC_PERC (how the sale price follows from cost and margin).
    // They are loaded after the login by the company context, which sits above this layer and
    // hands them over here; while nobody does, both are 0.
    struct ConfigPreco {
        double margemLucro = 0.0;
        int tipoCalcPerc = 0;
    };
    std::function<ConfigPreco()> configPreco;

private:
    void ligaEventos();
};

extern TDmProduto* DmProduto;
