/*
 * Checks a field's kind at run time, here because dynamic_cast needs DField complete and
 * call_form.h only forward-declares it.
 */
#include "dvapp/call_form.h"

#include "Qvtappl/fields/dfield.h"

namespace dvapp {

DField* AsDField(DBFieldBase* field) { return field != nullptr ? dynamic_cast<DField*>(field) : nullptr; }

}  // namespace dvapp
