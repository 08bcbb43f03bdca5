#pragma once
// "Registrar nova sequencia de comandas": how many new tab numbers and the first of them,
// asked in two input boxes, then registered by the database's procedure.
class DadosMesas;

// Cancelling either box registers nothing and says nothing; an answer that is not a whole
// number is refused with a warning. The proposal is the largest registered number plus one;
// when some numbers of the run already existed, a box says how many were registered and how
// many existed. Database failures are thrown as ErroBanco for the program's error handler.
void RegistraNovaSequencia(DadosMesas& dados);
