#pragma once
// The tickets and lists printed at the register: the conference ticket of a tab (as a
// management report of the fiscal printer, or raw text on a receipt printer), the kitchen
// ticket of an order, and the day's lists of open tabs and of items moved between open tabs.
//
// Each printout is first a list of lines, a pure function of the data read (Linhas*), then
// printed. Numbers use the station's regional settings (LocalRegional, decimal comma under the
// Brazilian ones). Texts from the database (descriptions, tab numbers, notes) lose their
// control characters before they reach a line, so no data can act as a printer command.
//
//     auto dados = LeConferenciaMesa(con, idMesa);               // std::nullopt: no such tab
//     QStringList linhas = LinhasConferenciaMesa(*dados, Agora());
//     EmitirConferenciaMesaNFCe(con, idMesa, QString());        // default printer, one job
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class ConexaoBD;
class ImpressoraFiscal;
class TFuncoesPAF;

struct ItemConferencia {
    int idProduto = 0;
    QString descricao;
    double quant = 0.0;
    double precoUnit = 0.0;
    double precoTotal = 0.0;
    bool cancelado = false;
    QString numeroMesaOrig;   // the tab the item was moved from; empty when it was not moved
};

struct MesaConferencia {
    QString numeroMesa;
    double valor = 0.0;
    QList<ItemConferencia> itens;   // cancelled ones included, in the order read
};

struct ItemSenha {
    int id = 0;   // PEDIDO_ITENS.ID, the key of its notes
    QString descricao;
    double quantidade = 0.0;
};

struct ObservacaoSenha {
    int idPedidoItem = 0;
    QString observacao;
};

struct PedidoSenha {
    int senha = 0;
    QDateTime dataEntrega;   // only the date is printed
    QDateTime horaEntrega;   // only the time is printed
    QList<ItemSenha> itens;
    QList<ObservacaoSenha> observacoes;
};

struct MesaAberta {
    QString numeroMesa;
    QDateTime data;
    QDateTime hora;
};

struct ItemTransferido {
    QString numeroMesaOrig;
    QString numeroMesa;
    int idProduto = 0;
    QString descricao;
    double precoTotal = 0.0;
};

// ---- lines

// The conference ticket at `agora`, without line ends.
QStringList LinhasConferenciaMesa(const MesaConferencia& mesa, const QDateTime& agora);
// The kitchen ticket, without line ends; the form feed that ends it is its last line.
QStringList LinhasSenhaCozinha(const PedidoSenha& pedido);
// The list of open tabs; empty for no tab (nothing is printed then).
QStringList LinhasMesasAbertas(const QList<MesaAberta>& mesas);
// The list of moved items of open tabs; empty for no item.
QStringList LinhasMesasTransferidas(const QList<ItemTransferido>& itens);

// The raw job of the conference ticket for a receipt printer: the printer reset ESC "@", the
// lines each ended CR LF, a form feed.
QByteArray BytesConferenciaNFCe(const QStringList& linhas);
// The raw job of the kitchen ticket: every line ended CR LF.
QByteArray BytesSenhaCozinha(const PedidoSenha& pedido);

// ---- data (ErroBanco on a database failure)

// The tab MESAS_ABERTAS.ID = pID and its items; std::nullopt when there is none.
std::optional<MesaConferencia> LeConferenciaMesa(ConexaoBD& con, int pID);
// The order's ticket number (its latest SENHA row), delivery date and time, items (by item
// number) and notes; std::nullopt when the order does not exist. `temSenha` tells whether the
// order has a SENHA row at all.
std::optional<PedidoSenha> LePedidoSenha(ConexaoBD& con, int idPedido, bool* temSenha = nullptr);
QList<MesaAberta> LeMesasAbertas(ConexaoBD& con);
QList<ItemTransferido> LeMesasTransferidas(ConexaoBD& con);

// ---- printing

// The conference ticket as a management report on `ecf`, counted in the station's CER.
// False when nothing was printed: no such tab, or the report did not open (the box
// "Erro ao comunicar com a impressora!!!" was shown). A failed line shows the box and the
// report goes on.
bool EmitirConferenciaMesa(ConexaoBD& con, int pID, ImpressoraFiscal& ecf, TFuncoesPAF& estacao);
// The conference ticket as one raw job on `impressora` (empty: the default printer). False
// when there is no such tab. Throws ErroImpressao when the printer fails.
bool EmitirConferenciaMesaNFCe(ConexaoBD& con, int pID, const QString& impressora);
// The kitchen ticket as one raw job named "Pedido" on `impressora`. Throws ErroImpressao.
void EmiteSenhaCozinha(const PedidoSenha& pedido, const QString& impressora);
// The two lists as management reports on `ecf`, counted in the station's CER. False (and
// nothing opened, nothing counted) when the list is empty. Printer failures are thrown
// (ErroImpressao) to the caller.
bool MesasAbertas(ConexaoBD& con, ImpressoraFiscal& ecf, TFuncoesPAF& estacao);
bool MesasTransferidas(ConexaoBD& con, ImpressoraFiscal& ecf, TFuncoesPAF& estacao);
