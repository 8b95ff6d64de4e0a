#pragma once
// Keeps a list grid's current row and its dataset's current row together:
// choosing a row in the grid moves the dataset, and moving the dataset (a
// new row, a re-read, a located row) moves the grid's cursor.

namespace velora::dataset {
class Dataset;
}
namespace velora::grid {
class DataGrid;
}

namespace velora::ui {

void linkCurrentRow(grid::DataGrid* grid, dataset::Dataset* dataset);

}  // namespace velora::ui
