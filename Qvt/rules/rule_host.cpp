/*
 * Anchors the host interface's virtual destructor in one source file.
 */
#include "Qvt/rules/rule_host.h"

RuleRunHost::~RuleRunHost() = default;
