#pragma once
// The shared back-office module: the station object, the company and its settings, the fiscal
// tables opened at start. The subjects live in modules of their own (the tab data sets in
// DadosMesas); this module makes them and hands them out.
#include "ConjuntoDados.h"
#include "DadosEmpresa.h"
#include "DadosMesas.h"
#include "DadosPedidos.h"

#include <QObject>
#include <memory>

class TDmConexao;
class TFuncoesPAF;

class TDmNorvel : public QObject {
    Q_OBJECT
public:
    // Creates the station object and reads the station file, sets the display formats,
    // turns on the display of failures (ExibeMensagens), prepares the working tables and the
    // fiscal data sets, and connects the integration server when the station asks for it.
    // A failure is reported and the program goes on; the data sets involved stay closed.
    explicit TDmNorvel(TDmConexao& conexao, QObject* parent = nullptr);
    ~TDmNorvel() override;   // destroys the station object

    TFuncoesPAF* PAFECF = nullptr;

    // The tab data sets (also DmMesas while this module lives).
    DadosMesas& Mesas() const { return *m_mesas; }
    // Sales orders: records, stock, taxes, discounts and totals (settings loaded with the company).
    DadosPedidos& Vendas() const { return *m_vendas; }

    // The order operations the register front end calls, as this module has always offered them.
    bool InsereItemCupom(double preco, double desconto, double acrescimo, double quantidade)
    {
        return m_vendas->InsereItemCupom(preco, desconto, acrescimo, quantidade);
    }
    bool Movimenta_Estoque(int tipoMov, ConjuntoDados& itens) { return m_vendas->Movimenta_Estoque(tipoMov, itens); }
    bool AjustarMD5Pedido(int idPedido) { return m_vendas->AjustarMD5Pedido(idPedido); }
    bool CalcularTributoPedido(int idPedido, const QString& cst, const QString& cfop)
    {
        return m_vendas->CalcularTributoPedido(idPedido, cst, cfop);
    }
    void RecalculaTotalTributo(int idPedido) { m_vendas->RecalculaTotalTributo(idPedido); }
    void RateiaDescontoItens(int idPedido) { m_vendas->RateiaDescontoItens(idPedido); }
    bool VerificaDescontoAtacado(int idPedido) { return m_vendas->VerificaDescontoAtacado(idPedido); }
    bool TotalizaCupom(double& diver, double& resto, int idPedido) { return m_vendas->TotalizaCupom(diver, resto, idPedido); }

    ConjuntoDados* CdsEmpresa;         // EMPRESA; scrolling opens the company's CONFIG row
    ConjuntoDados* CdsConfig;          // CONFIG of one company (pID)
    ConjuntoDados* CdsDadosTecnicos;   // DADOS_TECNICOS
    ConjuntoDados* CdsControleDoc;     // CONTROLEDOCECF, one record
    // Working tables of the fiscal-file routines, in memory only.
    ConjuntoDados* CdsRegistros;
    ConjuntoDados* ControleLinhaBloco;
    ConjuntoDados* CdsReg60A;

    // Every company (id -1) or the one with that ID; true when a row was read. A database
    // error is shown ("Erro ao abrir dados da empresa.") and gives false.
    bool Dados_Empresa(int id = -1);
    bool Dados_Config(int id);
    bool Dados_DadosTecnicos();
    bool Dados_DocECF(int id);

    // Copies the current company and its settings into gConfigEmpresa and the groups below.
    // Run once, after the login has opened the company.
    void CarregaDadosEmpresa();

    // Employee (FUNCIONARIO.ID) of the logged-in user.
    int sIDFuncionario = 0;
    // Order-signature switch, off at start.
    bool xAtMD5 = false;

    // Settings loaded by CarregaDadosEmpresa, by subject.
    ConfigPedidos Pedidos;
    ConfigNFe NFe;
    ConfigPagamentos Pagamentos;
    ConfigPromocoes Promocoes;

private:
    // Made first: the company's data sets below may be destroyed before it, never after.
    std::unique_ptr<DadosMesas> m_mesas;
    std::unique_ptr<DadosPedidos> m_vendas;

    void cria();
    void aplicaFormatos();

    TDmConexao& m_conexao;
};

// The process-wide shared module (nullptr before it is created).
extern TDmNorvel* DmNorvel;
