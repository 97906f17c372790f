#pragma once

namespace sermora {

// Gives the open file `to` the extended attributes of the open file `from`: its ACL (or none,
// when `from` has none) and its user attributes, and those of other kinds the process may set.
// Returns 0, or the errno of an ACL or user attribute that could not be carried over.
int CopyExtendedAttributes(int from, int to);

} // namespace sermora
