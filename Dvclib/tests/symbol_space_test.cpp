// Symbols, types, segments and the built-in functions: lookup order, the host's
// symbols, placing with pending references, dimensions, record layout, segment growth.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/code/builtin_functions.h"
#include "Dvclib/code/symbol_space.h"
#include "Dvclib/tests/compiler_fixture.h"
#include "Qvtcom/base/callmeback.h"
#include "dvcommon/host_codes.h"

namespace dvclib {
namespace {

class SymbolSpaceTest : public testing::CompilerTest {
 protected:
  SegmentSet segments_;
  TypeTable types_;
  SymbolSpace symbols_{segments_, types_};
};

// Answers 4106 from a map of identifier to type name and confirms what `confirmed` holds.
class FakeHost : public CallMeBack {
 public:
  intptr_t Call(int code, void* first, void*) override {
    std::string name(static_cast<const char*>(first));
    calls.push_back(std::to_string(code) + " " + name);
    if (code == hostcode::kTypeOfName) {
      auto found = types.find(name);
      return found != types.end() ? reinterpret_cast<intptr_t>(found->second.c_str()) : 0;
    }
    return confirmed.count(name) != 0 ? 1 : 0;
  }

  std::map<std::string, std::string> types;
  std::map<std::string, int> confirmed;
  std::vector<std::string> calls;
};

TEST_F(SymbolSpaceTest, CodeTableIsSearchedFirst) {
  MacObject* local = symbols_.FindOrCreateLocal("LEN", types_.Plain(TypeCode::kInt));
  MacObject* found = symbols_.Lookup("LEN", nullptr);
  ASSERT_TRUE(found->IsFunction());
  EXPECT_NE(found, local);
  EXPECT_EQ(symbols_.FindOrCreateLocal("LEN", nullptr), local);

  symbols_.Create<MacVar>("D", Segment::kData, types_.Plain(TypeCode::kInt));
  MacVar* global = symbols_.Create<MacVar>("G", Segment::kGlobal, types_.Plain(TypeCode::kInt));
  symbols_.Create<MacVar>("G", Segment::kExtern, types_.Plain(TypeCode::kInt));
  EXPECT_EQ(symbols_.Lookup("G", nullptr), global);
  EXPECT_EQ(symbols_.Lookup("g", nullptr), symbols_.Invalid());
}

TEST_F(SymbolSpaceTest, AbsCompilesToTheRealVersion) {
  auto* abs = static_cast<MacFunction*>(symbols_.Lookup("ABS", nullptr));
  ASSERT_TRUE(abs->IsFunction());
  EXPECT_EQ(abs->instruction, static_cast<int>(dvcommon::Opcode::kABSREAL));
  EXPECT_EQ(abs->type_code, TypeCode::kReal);
  ASSERT_EQ(abs->parameters.size(), 1u);
  EXPECT_EQ(abs->parameters[0].type, TypeCode::kReal);
  ASSERT_EQ(abs->Alternatives().size(), 1u);
  EXPECT_EQ(abs->Alternatives()[0]->instruction, static_cast<int>(dvcommon::Opcode::kABSINT));

  auto* offset = static_cast<MacFunction*>(symbols_.Lookup("DBPUTOFFSET", nullptr));
  ASSERT_EQ(offset->parameters.size(), 3u);
  EXPECT_EQ(offset->parameters[0].passing, PassingKind::kByReference);
  EXPECT_EQ(offset->parameters[0].type_ref->kind, TypeKind::kReference);
  EXPECT_EQ(offset->parameters[2].type, TypeCode::kString);
  EXPECT_EQ(symbols_.BuiltinCount(), kBuiltinCount);
}

TEST_F(SymbolSpaceTest, HostSuppliesUndeclaredIdentifiers) {
  FakeHost host;
  host.types = {{"KUNDE", "DBFIELD"}, {"ZAEHLER", "INT"}, {"REFUSED", "INT"}, {"ODD", "NOTYPE"}};
  host.confirmed = {{"KUNDE", 1}, {"ZAEHLER", 1}};

  MacObject* field = symbols_.Lookup("KUNDE", &host);
  EXPECT_EQ(field->segment_number, static_cast<int>(Segment::kExtern));
  EXPECT_EQ(field->type_code, TypeCode::kDbField);
  MacObject* counter = symbols_.Lookup("ZAEHLER", &host);
  EXPECT_EQ(counter->type_code, TypeCode::kInt);
  EXPECT_EQ(symbols_.Lookup("REFUSED", &host), symbols_.Invalid());
  EXPECT_EQ(symbols_.Lookup("UNKNOWN", &host), symbols_.Invalid());
  // Once entered, a host symbol is found without asking again.
  EXPECT_EQ(symbols_.Lookup("KUNDE", &host), field);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"4106 KUNDE", "4097 KUNDE", "4106 ZAEHLER", "4098 ZAEHLER",
                                                  "4106 REFUSED", "4098 REFUSED", "4106 UNKNOWN"}));

  EXPECT_THROW(symbols_.Lookup("ODD", &host), SkipError);
  EXPECT_EQ(Errors(), "error M1021: Expected Typespec in Function Declaration -> \r\n");
}

TEST_F(SymbolSpaceTest, PlacingTurnsPendingReferencesIntoRelocations) {
  MacVar* variable = symbols_.Create<MacVar>("V", Segment::kData, types_.Plain(TypeCode::kLongInt));
  SymbolSpace::AddPendingReference(*variable, Segment::kCode, 4);
  SymbolSpace::AddPendingReference(*variable, Segment::kCode, 20);
  segments_[Segment::kData].Grow(12);
  symbols_.Place(*variable);
  segments_[Segment::kData].Grow(variable->total_size);

  EXPECT_TRUE(variable->defined);
  EXPECT_EQ(variable->place, 12);
  EXPECT_TRUE(variable->pending.empty());
  EXPECT_EQ(segments_[Segment::kCode].Relocations(),
            (std::vector<dvcommon::DxRelocation>{{4, Segment::kData, 12}, {20, Segment::kData, 12}}));

  variable->value.SetLongInt(0x0102030405060708);
  const std::uint8_t* bytes = segments_[Segment::kData].Bytes() + 12;
  EXPECT_EQ(bytes[0], 0x08);
  EXPECT_EQ(bytes[7], 0x01);
  EXPECT_EQ(segments_[Segment::kData].Length(), 20);
}

TEST_F(SymbolSpaceTest, ValueOutsideItsStorageIsAnInternalError) {
  MacVar* variable = symbols_.Create<MacVar>("V", Segment::kData, types_.Plain(TypeCode::kInt));
  variable->value.element_index = 4;
  EXPECT_THROW(variable->value.SetInt(1), MacFatal);
  variable->value.element_index = -1;
  EXPECT_THROW(variable->value.GetInt(), MacFatal);
}

TEST_F(SymbolSpaceTest, Dimensions) {
  struct Case {
    std::vector<int> bounds;
    bool local;
    std::vector<int> rows;
    int total_size;
    int count;
  };
  const Case cases[] = {
      {{2, 3}, false, {-1, -1}, 4 * 3 * 4, 2},
      {{1, 1, 1, 1, 1}, false, {-1, -1, -1, -1, msg::kTooManyIndices}, 4 * 16, 4},
      {{0}, false, {msg::kIllegalIndexValue}, 4, 1},
      {{5}, true, {msg::kNoLocalArrays}, 4, 1},
  };
  for (const Case& c : cases) {
    MacVar variable("A", types_.Plain(TypeCode::kInt));
    if (c.local) variable.value.addressing_mode = AddressingMode::kFrame;
    std::vector<int> rows;
    for (int bound : c.bounds) rows.push_back(variable.AddDimension(bound));
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(variable.total_size, c.total_size);
    EXPECT_EQ(variable.dimension_count, c.count);
  }
}

TEST_F(SymbolSpaceTest, RecordMembersAreWordAligned) {
  MacType* record = types_.Add("ADRESSE", TypeCode::kRecord, TypeKind::kPlain);
  record->AddMember(std::make_unique<MacVar>("C", types_.Plain(TypeCode::kChar)));
  record->AddMember(std::make_unique<MacVar>("I", types_.Plain(TypeCode::kInt)));
  record->AddMember(std::make_unique<MacVar>("S", types_.Plain(TypeCode::kString)));
  EXPECT_EQ(record->FindMember("C")->value.frame_index, 0);
  EXPECT_EQ(record->FindMember("I")->value.frame_index, 4);
  EXPECT_EQ(record->FindMember("S")->value.frame_index, 8);
  EXPECT_EQ(record->FindMember("S")->value.addressing_mode, AddressingMode::kIndirect);
  EXPECT_EQ(record->record_size, 16);
  EXPECT_TRUE(types_.IsTypeName("ADRESSE"));
  EXPECT_FALSE(types_.IsTypeName("adresse"));
}

TEST_F(SymbolSpaceTest, TypeLookupFallsBackToTheReferenceType) {
  EXPECT_EQ(types_.Lookup("INT", false)->kind, TypeKind::kPlain);
  EXPECT_EQ(types_.Lookup("INT", true)->kind, TypeKind::kReference);
  types_.Add("ONLYREF", TypeCode::kInt, TypeKind::kReference);
  EXPECT_EQ(types_.Lookup("ONLYREF", false)->kind, TypeKind::kReference);
  EXPECT_EQ(types_.Lookup("NONE", false), nullptr);
}

TEST_F(SymbolSpaceTest, EndedFunctionKeepsItsLocalsAndRemovedLocalsGo) {
  auto* function = symbols_.Create<MacFunction>("F", Segment::kCode, types_.Plain(TypeCode::kVoid));
  symbols_.FindOrCreateLocal("X", types_.Plain(TypeCode::kInt));
  symbols_.FindOrCreateLocal("E", types_.Plain(TypeCode::kString));
  symbols_.RemoveLocal("E");
  EXPECT_EQ(segments_[Segment::kStack].Objects().size(), 1u);
  symbols_.EndFunction(*function);
  ASSERT_NE(function->local_table, nullptr);
  EXPECT_NE(function->local_table->Find("X"), nullptr);
  EXPECT_EQ(function->local_table->Find("E"), nullptr);
  EXPECT_EQ(symbols_.Table(Segment::kStack).Find("X"), nullptr);
}

// Objects of one name (a pooled text and a label, a CATCH variable made twice): a find
// meets the first made, a remove takes it, and a walk visits them in the order made,
// between the names before and after theirs in byte order (lower case after upper).
TEST_F(SymbolSpaceTest, EqualNamesKeepTheirOrderInTheTable) {
  SymbolTable& table = symbols_.Table(Segment::kConst);
  MacObject* first = symbols_.Create<MacVar>("K", Segment::kConst, types_.Plain(TypeCode::kInt));
  MacObject* second = symbols_.Create<MacLabel>("K", Segment::kConst, types_.Invalid());
  for (const char* name : {"k", "B", "Z", "KA"}) {
    symbols_.Create<MacVar>(name, Segment::kConst, types_.Plain(TypeCode::kInt));
  }
  MacObject* third = symbols_.Create<MacVar>("K", Segment::kConst, types_.Plain(TypeCode::kInt));
  auto walk = [&table] {
    std::string names;
    table.Walk([&names](MacObject* object) { names += object->name + (object->kind == ObjectKind::kLabel ? "L " : " "); });
    return names;
  };
  EXPECT_EQ(walk(), "B K KL K KA Z k ");
  EXPECT_EQ(table.Find("K"), first);
  EXPECT_EQ(table.Remove("K"), first);
  EXPECT_EQ(table.Find("K"), second);
  EXPECT_EQ(table.Remove("K"), second);
  EXPECT_EQ(table.Find("K"), third);
  EXPECT_EQ(walk(), "B K KA Z k ");
  EXPECT_EQ(table.Remove("K"), third);
  EXPECT_EQ(table.Find("K"), nullptr);
  EXPECT_EQ(table.Find("J"), nullptr);
  EXPECT_EQ(table.Remove("J"), nullptr);
}

// Thousands of names (generated labels' shape, a long shared prefix) in a fixed shuffled
// order, a third of them twice, then removals and insertions again: every find and the
// walk agree with an ordered model (by bytes; one name's objects in the order made).
TEST(SymbolTableTest, ManyNamesInAnyOrderAgreeWithAnOrderedModel) {
  std::vector<std::unique_ptr<MacVar>> objects;
  std::vector<std::string> names;
  for (int i = 0; i < 6000; ++i) names.push_back("F000123@END@WHILE@" + std::to_string((i * 7919) % 6000) + "@");
  for (int i = 0; i < 2000; ++i) names.push_back(names[static_cast<std::size_t>(i * 3)]);
  SymbolTable table;
  std::multimap<std::string, MacObject*> model;
  auto insert = [&](const std::string& name) {
    objects.push_back(std::make_unique<MacVar>(name, nullptr));
    table.Insert(objects.back().get(), objects.back()->name);
    model.emplace(name, objects.back().get());
  };
  auto remove = [&](const std::string& name) {
    const auto first = model.find(name);
    EXPECT_EQ(table.Remove(name), first == model.end() ? nullptr : first->second) << name;
    if (first != model.end()) model.erase(first);
  };
  auto agree = [&] {
    for (const std::string& name : names) {
      const auto first = model.find(name);
      ASSERT_EQ(table.Find(name), first == model.end() ? nullptr : first->second) << name;
    }
    std::vector<MacObject*> walked;
    table.Walk([&walked](MacObject* object) { walked.push_back(object); });
    std::vector<MacObject*> expected;
    for (const auto& [name, object] : model) expected.push_back(object);
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(table.empty(), model.empty());
  };
  for (const std::string& name : names) insert(name);
  agree();
  for (int i = 0; i < 8000; i += 3) remove(names[static_cast<std::size_t>(i)]);
  agree();
  for (int i = 0; i < 8000; i += 6) insert(names[static_cast<std::size_t>(i)]);
  agree();
  for (const std::string& name : names) remove(name);
  for (const std::string& name : names) remove(name);
  agree();
  EXPECT_EQ(table.Find("F000123@END@WHILE@1@"), nullptr);
}

TEST_F(SymbolSpaceTest, NonFunctionsRefuseFunctionOperations) {
  MacVar variable("V", types_.Plain(TypeCode::kInt));
  EXPECT_THROW(variable.AddParameter("P", types_.Plain(TypeCode::kInt), PassingKind::kByValue), MacFatal);
  EXPECT_THROW(variable.LocalCount(), MacFatal);
}

TEST_F(SymbolSpaceTest, SegmentGrowthRoundsToWordsAndOverflowIsFatal) {
  MacSegment& constants = segments_[Segment::kConst];
  constants.Grow(5);
  EXPECT_EQ(constants.Length(), 8);
  constants.Grow(0);
  EXPECT_EQ(constants.Length(), 8);

  MacSegment& stack = segments_[Segment::kStack];
  stack.Grow(8190);
  EXPECT_EQ(stack.Length(), 8192);
  try {
    stack.Grow(1);
    FAIL() << "no overflow";
  } catch (const MacFatal& fatal) {
    EXPECT_STREQ(fatal.what(), "QVTMAC-Error : error M1018: Segment Overflow (STACK)");
  }
  EXPECT_EQ(stack.Length(), 8192);
}

TEST_F(SymbolSpaceTest, StatisticsCountProgramObjectsOnly) {
  symbols_.Create<MacVar>("D", Segment::kData, types_.Plain(TypeCode::kInt));
  segments_[Segment::kData].Grow(4);
  std::FILE* out = std::tmpfile();
  PrintSegmentStatistics(segments_, symbols_.BuiltinCount(), out);
  EXPECT_EQ(testing::ReadStream(out),
            "Segment      Size  Symbols\n"
            "GLOBAL          0        0\n"
            "EXTERN          0        0\n"
            "CODE            0        0\n"
            "DATA            4        1\n"
            "CONST           0        0\n");
  std::fclose(out);
}

}  // namespace
}  // namespace dvclib
