select /*PRG# 8469*/ d.id_destino_abate, d.descricao, d.sigla
  from tarvo_pec.destino_abate d