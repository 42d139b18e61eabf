// filled in by the small PC
