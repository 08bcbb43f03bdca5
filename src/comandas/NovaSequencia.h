#pragma once
// "Registrar nova sequencia de comandas": how many new tab numbers and the first of them,
// asked in two input boxes, then registered by the database's procedure.
class DadosMesas;

// Cancelling either box registers nothing and says nothing; an answer that is not a whole
// number is refused with a warning. Database failures (the proposal, the procedure) are
// thrown as ErroBanco for the program's error handler.
void RegistraNovaSequencia(DadosMesas& dados);
