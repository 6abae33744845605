// GroupFunctions: the script functions of a group's document program bound to the group
// when the program is loaded (print_doc_bind.cpp): initialisation "@ONINIT", record
// output "@ONDATA", end "@ONFINISH" and the group condition "@GROUPCOND". 0 is unbound.
#pragma once

#include "Qvtappl/print/item_access.h"

class GroupFunctions {
 public:
  ItemFunction GetInitFunction() const { return init_; }
  void SetInitFunction(ItemFunction entry) { init_ = entry; }
  ItemFunction GetDataFunction() const { return data_; }
  void SetDataFunction(ItemFunction entry) { data_ = entry; }
  ItemFunction GetEndFunction() const { return end_; }
  void SetEndFunction(ItemFunction entry) { end_ = entry; }
  ItemFunction GetConditionFunction() const { return condition_; }
  void SetConditionFunction(ItemFunction entry) { condition_ = entry; }

 private:
  ItemFunction init_ = 0;
  ItemFunction data_ = 0;
  ItemFunction end_ = 0;
  ItemFunction condition_ = 0;
};
