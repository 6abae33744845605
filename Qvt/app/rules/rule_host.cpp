/*
 * Gives the destructor of RuleRunHost its one out-of-line definition.
 */
#include "Qvt/app/rules/rule_host.h"

RuleRunHost::~RuleRunHost() = default;
