// TransactionUndo on a table as the server opens it: a transaction of renames, deletes and
// inserts, taken back after its end, leaves both key paths as before; kept bytes beyond the
// memory bound go through the temporary file. The server flag cannot be taken back, so the
// checks run in a child process of their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/tests/child_test_support.h"
#include "Qvtdb/tests/table_fixture.h"
#include "Qvtdb/tests/table_test_util.h"
#include "table_server/transaction_undo.h"
#include "testsupport/child_process.h"

namespace {

// NR and NAME of every record along key paths 1 and 2, with its position.
std::vector<std::string> UndoContents(QVTFile& table) {
  std::vector<std::string> rows;
  const char lowest[kMaxKeyLength + 1] = {};
  for (int k = 1; k <= 2; ++k) {
    for (int result = table.Read(k, lowest, 0, true); result == 0; result = table.ReadNext()) {
      rows.push_back(std::to_string(table.GetCurrent()) + ":" +
                     std::to_string(tabletest::NrOf(table)) + ":" + tabletest::NameOf(table));
    }
  }
  return rows;
}

// args: folder, memory bound of the undo in bytes.
QVT_TEST_CHILD(transaction_undo_rolls_back) {
  SetQVTDBServerFlag();
  ld_init(0, nullptr, nullptr, nullptr, 0, 250);
  const SString folder((args.at(0) + "/").c_str());
  try {
    QVTFile table;
    table.TBLOpen(folder, folder, folder, "AA");
    for (int nr = 1; nr <= 100; ++nr) tabletest::Insert(table, nr, tabletest::NameFor(nr), "Ort");
    const std::vector<std::string> before = UndoContents(table);

    tblserver::TransactionUndo undo(table, std::stoll(args.at(1)));
    table.Locks().d_trans_on();
    undo.NoteTransactionBegun();
    for (int nr = 1; nr <= 60; ++nr) {
      CHILD_CHECK(table.Read(1, tabletest::Key1(table, nr).data(), 0) == 0);
      if (nr % 2 == 0) {
        table.Buffer().GetDBFields()[tabletest::kName] = "Anders";
        table.Write();
      } else {
        CHILD_CHECK(table.Delete() == 0);
      }
    }
    for (int nr = 500; nr < 900; ++nr) tabletest::Insert(table, nr, tabletest::NameFor(nr), "Neu");
    table.Locks().d_trans_off();
    CHILD_CHECK(UndoContents(table) != before);
    CHILD_CHECK(undo.KeptBytes() > 1000);  // with a bound of 1000, most are in the file
    undo.RollBack();
    CHILD_CHECK(UndoContents(table) == before);
    // The free list and the index go on from the state before: the keys come in again.
    for (int nr = 500; nr < 600; ++nr) tabletest::Insert(table, nr, tabletest::NameFor(nr), "Neu");
    CHILD_CHECK(tabletest::ScanNrs(table, 2).size() == 200u);
    table.Close();
  } catch (const QVTError& error) {
    std::cerr << error.ErrorText().GetData() << "\n";
    return 1;
  }
  return 0;
}

class TransactionUndoBound : public ::testing::TestWithParam<long long> {};

TEST_P(TransactionUndoBound, ATransactionTakenBackLeavesTheTableAsBefore) {
  tabletest::Installation inst;
  child_test::ExpectChildSucceeds("transaction_undo_rolls_back",
                                  {inst.Folder(), std::to_string(GetParam())});
}

// In memory; and nearly all through the temporary file.
INSTANTIATE_TEST_SUITE_P(TableServer, TransactionUndoBound,
                         ::testing::Values(tblserver::TransactionUndo::kMemoryBytes, 1000LL),
                         [](const auto& bound) {
                           return std::string(bound.param > 1000 ? "InMemory" : "Spilled");
                         });

}  // namespace
