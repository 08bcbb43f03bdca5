#pragma once
// Contacts and users: the user register the login reads, the employee data set, and the
// default user of a new installation.
#include "ConjuntoDados.h"

#include <QObject>

class TDmCliente : public QObject {
    Q_OBJECT
public:
    // Sets the display formats and empties the in-memory data set; a failure is reported
    // (box or dated log) and the module is still usable for what did work.
    explicit TDmCliente(QObject* parent = nullptr);
    ~TDmCliente() override;

    // USUARIOS; keeps the text parameter pUsuario for the lookup by name.
    ConjuntoDados* CdsUsuarios;
    // One employee (FUNCIONARIO) by pID.
    ConjuntoDados* CdsFuncionarios;
    // Working table: ID, DESCRICAO, CNPJCPF (all text).
    ConjuntoDados* CdsClienteAux;

    // Every user; true when there is at least one. Database errors propagate.
    bool Dados_Usuarios();
    // The user whose name in upper case is `usuario` (already upper case).
    bool Dados_Usuarios(const QString& usuario);
    bool Dados_Funcionario(int id);

    // Appends and saves the user ADMIN with the installation's initial password (scrambled
    // with the fiscal key), active, type 0, employee 0. False when it could not be saved.
    bool Adciona_UsuarioPadrao();
};

extern TDmCliente* DmCliente;
